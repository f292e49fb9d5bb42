#pragma once
// Serves the bundled sample pages on 127.0.0.1 (a free port) from a thread of
// its own, so --sample works offline. A page path "/lotto" is the file
// "lotto.html"; the winning-number search answers with
// "search/<gameNameIn>.html".
#include <memory>
#include <string>

namespace frontends {

class SampleSite {
 public:
  SampleSite();
  ~SampleSite();
  // False when no port could be bound.
  bool Start();
  std::string base() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace frontends
