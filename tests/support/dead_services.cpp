// The data services the program falls back to are never the real ones in a
// test. For as long as the test process lives, the service variables point
// at a loopback port that refuses connections (bound and never listening, so
// no test running beside can take it); a test that wants its own copies of
// the services passes the variables or the flags itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/support/refused_port.h"

namespace {

class DeadServices : public ::testing::Environment {
 public:
  void SetUp() override {
    port_ = std::make_unique<testing_support::RefusedPort>();
    ::setenv("LOTTERY_FLORIDA_API_BASE", port_->base().c_str(), 1);
    ::setenv("LOTTERY_NY_DATA_BASE", port_->base().c_str(), 1);
    ::setenv("LOTTERY_TEXAS_BASE", port_->base().c_str(), 1);
  }
  void TearDown() override { port_.reset(); }

 private:
  std::unique_ptr<testing_support::RefusedPort> port_;
};

[[maybe_unused]] const ::testing::Environment* const kDeadServices = ::testing::AddGlobalTestEnvironment(
    new DeadServices);

}  // namespace
