#include "retrieval/sites.h"

#include <cctype>

namespace retrieval {

bool NormalizeBase(std::string& base) {
  std::string rest;
  if (base.rfind("http://", 0) == 0)
    rest = base.substr(7);
  else if (base.rfind("https://", 0) == 0)
    rest = base.substr(8);
  else
    return false;
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.empty()) return false;
  const auto colon = rest.rfind(':');
  const bool bracketed = rest.front() == '[';
  const std::size_t host_end =
      bracketed ? rest.find(']') + 1 : (colon == std::string::npos ? rest.size() : colon);
  if (host_end == 0 || host_end > rest.size()) return false;
  for (std::size_t i = 0; i < host_end; ++i) {
    const unsigned char c = rest[i];
    if (!(std::isalnum(c) || c == '.' || c == '-' || (bracketed && (c == ':' || c == '[' || c == ']'))))
      return false;
  }
  if (host_end < rest.size()) {
    if (rest[host_end] != ':' || host_end + 1 == rest.size()) return false;
    for (std::size_t i = host_end + 1; i < rest.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
  }
  if (base.back() == '/') base.pop_back();
  return true;
}

}  // namespace retrieval
