#pragma once
// The publisher's ad network ids: LOTTERY_AD_APP_ID and LOTTERY_AD_BANNER_ID
// when set, placeholder ids otherwise.
#include <string>

namespace services {

inline constexpr const char* kDefaultAdAppId = "pub-0000000000000000~0000000000";
inline constexpr const char* kDefaultAdBannerId = "pub-0000000000000000/0000000000";

std::string AdAppId();
std::string AdBannerId();

}  // namespace services
