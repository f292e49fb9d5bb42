#pragma once
// The two websites the screens read, as scheme + host (no trailing slash).
// Handed to the game layouts when the screens are registered; each screen
// class builds its links from them.
#include <string>

namespace retrieval {

struct Sites {
  std::string florida = "http://www.flalottery.com";
  std::string illinois = "https://www.illinoislottery.com";
};

// Whether `base` is an http:// or https:// URL (the scheme in any case) with a
// host and nothing after it but an optional port 1..65535 (and an optional
// trailing slash). The scheme is written back in lower case, the slash dropped.
bool NormalizeBase(std::string& base);

}  // namespace retrieval
