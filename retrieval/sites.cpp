/*
 * Checks a base URL piece by piece, scheme, then host, then port, and writes the normal form back.
 * The argument changes only once the whole check has passed, so after a false return it still
 * holds the caller's text.
 */
#include "retrieval/sites.h"

#include <cctype>
#include <string>

#include "engine/text.h"

namespace retrieval {

bool NormalizeBase(std::string& base) {
  // The scheme in any case ("HTTP://"), written back in lower case.
  const std::size_t scheme_end = base.find("://");
  if (scheme_end == std::string::npos) return false;
  const std::string scheme = engine::text::AsciiLower(base.substr(0, scheme_end));
  if (scheme != "http" && scheme != "https") return false;
  std::string rest = base.substr(scheme_end + 3);
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.empty()) return false;
  const auto colon = rest.rfind(':');
  const bool bracketed = rest.front() == '[';
  // An unclosed '[' makes find return npos, and npos + 1 wraps to 0, which the next line rejects.
  // "[::1]:8080" gives 5.
  const std::size_t host_end = bracketed ? rest.find(']') + 1 : (colon == std::string::npos ? rest.size() : colon);
  if (host_end == 0 || host_end > rest.size()) return false;
  for (std::size_t i = 0; i < host_end; ++i) {
    const unsigned char c = rest[i];
    if (!(std::isalnum(c) || c == '.' || c == '-' || (bracketed && (c == ':' || c == '[' || c == ']')))) return false;
  }
  if (host_end < rest.size()) {
    if (rest[host_end] != ':' || host_end + 1 == rest.size()) return false;
    const std::string port = rest.substr(host_end + 1);
    // At most five digits reach stol, so it cannot overflow and throw.
    if (port.size() > 5) return false;
    for (const char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    if (const long n = std::stol(port); n < 1 || n > 65535) return false;
  }
  base = scheme + "://" + rest;
  return true;
}

}  // namespace retrieval
