#pragma once
// The bundled sample site, compiled into the program (see cmake/embed_files.cmake)..
#include <cstddef>
#include <string_view>

namespace sample_server {

struct SampleFile {
  std::string_view path;  // relative to data/sample-site
  std::string_view bytes;
};

extern const SampleFile kSampleFiles[];
extern const std::size_t kSampleFileCount;

}  // namespace sample_server
