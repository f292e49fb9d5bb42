#pragma once
// The roads a screen's results come by, named for people. Every front end
// says where the draws it shows came from with these, on every road.
#include <string>
#include <string_view>

namespace results {

struct Model;

// results.source of each road.
inline constexpr std::string_view kPages = "pages";
inline constexpr std::string_view kFloridaApi = "florida-api";
inline constexpr std::string_view kNyOpenData = "ny-open-data";

// The road in a sentence: "the Florida Lottery's website" (the pages of a
// Florida game), "the Illinois Lottery's website" (the pages of Powerball and
// Mega Millions), "the Florida Lottery's draw-games service", "New York's
// open data".
std::string RoadName(std::string_view source, std::string_view screen);

// "From the Florida Lottery's website": the line a front end shows under a
// screen's results.
std::string FromLine(const Model& model);

}  // namespace results
