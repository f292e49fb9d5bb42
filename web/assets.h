#pragma once
// The pages' style sheet, script and icon: the files of web/assets/, compiled
// into the program at build time (cmake/embed_files.cmake) so the pages need
// nothing from another host and the program no file beside it.
//   style.css    every page's style, light and dark, phone first
//   app.js       while a run goes: asks the API for that run and reloads the
//                page once it finished (without scripts the page refreshes
//                itself instead)
//   favicon.ico  the tab's icon, a 16x16 lottery ball
#include <cstddef>
#include <string_view>

namespace web {

// A file of web/assets/ as it was embedded.
struct AssetFile {
  std::string_view path;  // relative to web/assets ("style.css")
  std::string_view bytes;
};
extern const AssetFile kAssetFiles[];
extern const std::size_t kAssetFileCount;

struct Asset {
  std::string_view path;  // "/assets/style.css"
  std::string_view content_type;
  std::string_view body;
};

// The asset served at `path` ("/assets/style.css", "/favicon.ico"); nullptr
// for any other path.
const Asset* FindAsset(std::string_view path);

}  // namespace web
