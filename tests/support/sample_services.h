#pragma once
// The bundled sample world's answers of the two data services (see
// sample/sample_answers.h), for loopback copies of the
// services in tests: the answer to a request's path and query parameters.
#include <map>
#include <optional>
#include <string>

#include "sample/sample_answers.h"

namespace testing_support {

inline std::optional<sample_server::ServiceAnswer> SampleServiceAnswer(
    const std::string& path, const std::multimap<std::string, std::string>& params) {
  return sample_server::AnswerService(
      path,
      [&](const std::string& name) {
        const auto it = params.find(name);
        return it == params.end() ? std::string() : it->second;
      },
      "web");
}

}  // namespace testing_support
