#pragma once
// What the end-to-end benchmarks compare the program with: libcurl fetching
// the same requests one after the other on one handle, once per iteration.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <vector>

namespace bench {

// `header` (may be null) is sent with every request.
inline void CurlFetchAll(benchmark::State& state, const std::string& base, const std::vector<std::string>& targets,
                         const char* header = nullptr) {
  const auto discard = +[](char*, std::size_t size, std::size_t count, void*) { return size * count; };
  for (auto _ : state) {
    CURL* easy = curl_easy_init();
    curl_slist* headers = header ? curl_slist_append(nullptr, header) : nullptr;
    if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    for (const std::string& target : targets) {
      curl_easy_setopt(easy, CURLOPT_URL, (base + target).c_str());
      if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("curl failed");
    }
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
}

}  // namespace bench
