// A download that started on HTTPS never follows a redirect to plain HTTP:
// the screen fails with that reason and the plain page is never fetched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/loopback_site.h"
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
  plain.Page("/dbg/results/powerball",
             testing_support::ReadSourceFile("data/sample-site/dbg/results/powerball.html"));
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
