#pragma once
// Pages for the benchmarks: the bundled sample pages, game pages padded with
// filler markup the cuts have to scan, and search answers of any row count.
#include <string>
#include <string_view>

namespace bench {

// A file of data/sample-site, read whole.
std::string SamplePage(const std::string& relative_path);

// `page` grown to about `bytes` with filler markup inserted, in equal shares,
// right before each occurrence of `anchor` (the page's sections: the first
// one comes before every marker). The filler holds none of the markers any
// parser looks for, so the cuts find what they found before, past it.
std::string Padded(const std::string& page, std::size_t bytes, std::string_view anchor = "<section");

// A search answer shaped like data/sample-site/search/<game>.html with `rows`
// rows: the sample's first row repeated with changing dates and numbers.
std::string SearchAnswer(const std::string& sample, int rows);

}  // namespace bench
