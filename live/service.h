#pragma once
// What the two service clients share: where the services are, the names they
// go by in the results model and in sentences, and the error an answer that
// does not read raises.
#include <stdexcept>
#include <string>
#include <string_view>

#include "results/sources.h"

namespace live {

inline constexpr std::string_view kFloridaApiDefault = "https://apim-website-prod-eastus.azure-api.net";
inline constexpr std::string_view kNyDataDefault = "https://data.ny.gov";
inline constexpr std::string_view kTexasDefault = "https://www.texaslottery.com";

// results.source of each service.
inline constexpr std::string_view kFloridaApi = results::kFloridaApi;
inline constexpr std::string_view kNyOpenData = results::kNyOpenData;

// The base URLs (scheme + host, no trailing slash) of the services.
struct Bases {
  std::string florida_api{kFloridaApiDefault};
  std::string ny_data{kNyDataDefault};
  std::string texas{kTexasDefault};  // Texas's files
};

// An answer that is not what the client expects: broken JSON, another
// shape, no draw that reads. what() says what was wrong, in a few words.
class AnswerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace live
