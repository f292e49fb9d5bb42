// Redirects: a download that started on HTTPS never follows one to plain HTTP
// (the screen fails with that reason, the plain page is never fetched), and a
// failure after one names the host that failed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/loopback_site.h"
#include "tests/support/refused_port.h"
#include "tests/support/screen_run.h"
#include "tests/support/tls_certs.h"

namespace {

using testing::HasSubstr;
using testing_support::LoopbackSite;
using testing_support::LoopbackTlsSite;
using testing_support::TestCa;

TEST(HttpsDowngrade, ARedirectFromHttpsToPlainHttpIsAFailureWithItsReason) {
  TestCa ca;
  LoopbackSite plain;
  plain.Page("/dbg/results/powerball", testing_support::ReadSourceFile("data/sample-site/dbg/results/powerball.html"));
  LoopbackTlsSite site(ca.Issue("results"));
  const std::string to = plain.base() + "/dbg/results/powerball";
  site.Handle("/dbg/results/powerball", [to](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", to);
  });
  const auto run = testing_support::RunScreen("PowerBall", {.illinois_base = site.base(), .ca_file = ca.ca_file()});
  const auto& results = run.json["results"];
  ASSERT_EQ(results["status"], "failed") << results.dump();
  EXPECT_EQ(results["failure"]["kind"], "scheme refused");
  EXPECT_THAT(results["failure"]["detail"].get<std::string>(),
              HasSubstr("a redirect from HTTPS to plain HTTP (" + to + ") was refused"));
  EXPECT_TRUE(plain.requests().empty());
  // On plain HTTP from the start, a redirect to plain HTTP is followed as before.
  LoopbackSite first;
  first.Handle("/dbg/results/powerball", [to](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", to);
  });
  const auto followed = testing_support::RunScreen("PowerBall", {.illinois_base = first.base()});
  EXPECT_EQ(followed.json["results"]["status"], "ok") << followed.json["results"].dump();
}

}  // namespace

namespace {

// A redirect followed by a connection that fails: the reason names the host
// that failed, not the first one.
TEST(RedirectFailures, TheReasonNamesTheHostThatFailed) {
  testing_support::RefusedPort dead;
  LoopbackSite first;
  const std::string to = dead.base() + "/lotto";
  first.Handle("/lotto", [to](const httplib::Request&, httplib::Response& res) {
    res.status = 302;
    res.set_header("Location", to);
  });
  const auto run = testing_support::RunScreen("Lotto", {.florida_base = first.base()});
  const auto& results = run.json["results"];
  ASSERT_EQ(results["status"], "failed") << results.dump();
  EXPECT_THAT(results["failure"]["reason"].get<std::string>(),
              HasSubstr("cannot connect to 127.0.0.1:" + std::to_string(dead.port())));
}

}  // namespace
