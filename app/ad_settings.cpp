/*
 * Looks each ad id up in the environment on every call, taking a variable set to an empty string
 * as unset.
 */
#include "app/ad_settings.h"

#include <cstdlib>

namespace services {
namespace {

std::string Setting(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback;
}

}  // namespace

std::string AdAppId() { return Setting("LOTTERY_AD_APP_ID", kDefaultAdAppId); }
std::string AdBannerId() { return Setting("LOTTERY_AD_BANNER_ID", kDefaultAdBannerId); }

}  // namespace services
