#pragma once
// The roads a screen's results come by, named for people, and what is said
// when one road stands in for another. Every front end says where the draws
// it shows came from with these, on every road.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace results {

struct Model;
struct Failure;
struct Draw;

// results.source of each road.
inline constexpr std::string_view kPages = "pages";
inline constexpr std::string_view kFloridaApi = "florida-api";
inline constexpr std::string_view kNyOpenData = "ny-open-data";
inline constexpr std::string_view kTexasFiles = "texas-files";
// The data services, each its results.source (a `--source` of its own).
inline constexpr std::string_view kServices[] = {kFloridaApi, kNyOpenData, kTexasFiles};

// The road in a sentence: "the Florida Lottery's website" (the pages of a
// Florida game), "the Illinois Lottery's website" (the pages of Powerball and
// Mega Millions), "the Florida Lottery's draw-games service", "New York's
// open data", "the Texas Lottery's files".
std::string RoadName(std::string_view source, std::string_view screen);

// "From the Florida Lottery's website": the line a front end shows under a
// screen's results.
std::string FromLine(const Model& model);

// The note of the `auto` road once the pages failed: what failed first, then
// what stands in, in sentences. `service` is the service's model as it
// stands: ok, failed, or still loading (its note, if any, says why it gave
// up; without one it is still being read).
//   "The Florida Lotto page could not be read (cannot connect to
//    127.0.0.1:9). These draws come from the Florida Lottery's draw-games
//    service."
//   "The Pick 3 page could not be read (www.flalottery.com answered HTTP
//    404). Nothing stands in for it: the Florida Lottery's draw-games service
//    answered HTTP 500 for the latest draws."
// `between` are the services read before `service` that failed too, in
// their order, each said after the pages:
//   "The Powerball page could not be read (...). New York's open data could
//    not be read either (...). These draws come from the Texas Lottery's
//    files, which have no jackpot."
// `pages` may be a service's failed model too (the live road, which has no
// pages): "New York's open data could not be read (...). ..."
std::string StandInNote(const Model& pages, const Model& service, std::span<const Model> between = {});
// Where a service's draws come from, and what it lacks: "These draws come
// from New York's open data, which has no jackpot." (a New York model's
// own note on every road). For a game of New York's or Texas's own it says
// that the feed has no jackpot or prize amounts, and for New York's that it
// is often a day or more behind.
std::string ServiceNote(std::string_view source, std::string_view screen);

// What went wrong with a road, in a few words for a parenthesis:
// "cannot connect to 127.0.0.1:9", "it no longer has \"gamePageBalls\"",
// "www.flalottery.com answered HTTP 404".
std::string Cause(const Failure& failure);

// The `auto` road's model from its two roads: the pages' model when it did
// not fail; when it did, the service's model (ok) with StandInNote as its
// note; when the service did not give draws, the pages' model with that note.
// `between` as for StandInNote.
Model Combine(Model pages, Model service, std::span<const Model> between = {});

// A draw both roads give with different numbers or extra balls: each road's
// draw as it gave it.
struct Disagreement {
  const Draw* pages;
  const Draw* service;
};

// The draws `pages` and `service` both give (the same date, and the same
// time of day where both give one) whose numbers differ, or whose extra ball
// or multiplier differ where both give one. A draw only one road gives is no
// disagreement, nor is a draw of a road that did not answer (not ok). The
// draws point into the two models.
std::vector<Disagreement> Disagreements(const Model& pages, const Model& service);

// `text` as a sentence of its own, as every note is written: a capital first
// letter, a full stop last ("the XTRA prizes are left out" -> "The XTRA
// prizes are left out.").
std::string Sentence(std::string text);

// A draw's numbers and extras in one line: "3 15 20 22 43 46  XTRA x3".
std::string DrawLine(const Draw& draw);

}  // namespace results
