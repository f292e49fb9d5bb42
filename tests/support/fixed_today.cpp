// Every test process runs on one fixed day, 2026-12-23, the day after the
// newest draw of the test pages and of the sample: the programs a test runs
// (and their children) take it from LOTTERY_TODAY, so that results that are
// today's in the tests do not turn old as the calendar moves on. A test
// about old results sets a day of its own.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class FixedToday : public ::testing::Environment {
 public:
  void SetUp() override { ::setenv("LOTTERY_TODAY", "2026-12-23", 1); }
};

[[maybe_unused]] const ::testing::Environment* const kFixedToday = ::testing::AddGlobalTestEnvironment(new FixedToday);

}  // namespace
