#pragma once
// The pages' style sheet and script, compiled into the program so the pages
// need nothing from another host.
#include <string_view>

namespace web {

struct Asset {
  std::string_view path;          // "/assets/style.css"
  std::string_view content_type;
  std::string_view body;
};

// nullptr for any other path.
const Asset* FindAsset(std::string_view path);

}  // namespace web
