#include "web/assets.h"

#include <array>

namespace web {
namespace {

std::string_view File(std::string_view name) {
  for (std::size_t i = 0; i < kAssetFileCount; ++i)
    if (kAssetFiles[i].path == name) return kAssetFiles[i].bytes;
  return {};
}

}  // namespace

const Asset* FindAsset(std::string_view path) {
  static const std::array<Asset, 3> assets = {{
      {"/assets/style.css", "text/css; charset=utf-8", File("style.css")},
      {"/assets/app.js", "text/javascript; charset=utf-8", File("app.js")},
      {"/favicon.ico", "image/x-icon", File("favicon.ico")},
  }};
  for (const Asset& a : assets)
    if (a.path == path) return &a;
  return nullptr;
}

}  // namespace web
