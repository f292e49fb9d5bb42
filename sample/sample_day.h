#pragma once
// The day the bundled sample's world stands on: the day after its newest
// draws (Tuesday, December 22, 2026), when its next draws are still to come.
// A run with --sample takes it as its day, so the sample's results read as
// that day's and not as old ones.
#include <string_view>

namespace sample_server {

inline constexpr std::string_view kSampleDay = "2026-12-23";

// What a front end running on the sample says once, so that nobody takes its
// draws for today's.
inline constexpr std::string_view kSampleNotice = "These are the bundled sample's draws of December 2026, offline.";

}  // namespace sample_server
