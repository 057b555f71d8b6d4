// The HTTP service's request checks and the fake that tests install in its place.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Http.h"

namespace {

TEST(HttpTest, OnlyPlainHostsAreAccepted) {
  for (const char* host : {"127.0.0.1", "web.example", "a-b_c.d"})
    EXPECT_TRUE(plat::IsAcceptableHttpHost(host)) << host;
  // Apart from the empty name, these hold a character that would end or split the host in a URL or
  // a header line; the last one would start a second Host header.
  for (const char* host : {"", "a b", "a/b", "a@b", "a:1", "a?x", "[::1]", "a\r\nHost: b"})
    EXPECT_FALSE(plat::IsAcceptableHttpHost(host)) << host;
}

TEST(HttpTest, TheInstalledFakeAnswersFromItsTable) {
  plat::FakeHttpService fake;
  // The service is installed by address, so the fake has to be taken out before it leaves scope,
  // which the null at the end does.
  plat::SetHttpService(&fake);
  fake.SetReply("/Patch/b.txt", 200, std::string(2500, 'x'));
  fake.SetReply("/gone", 500, "error page");
  std::string body;
  // The sink appends, so a body delivered in several pieces still comes out whole, and the string
  // must be cleared between requests.
  auto sink = [&body](const uint8_t* data, size_t size) {
    body.append(reinterpret_cast<const char*>(data), size);
    return true;
  };
  plat::HttpRequest request{"127.0.0.1", 0, "/Patch/b.txt", "HTTPFILE"};
  plat::HttpResult result = plat::GetHttpService().Get(request, sink);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(body, std::string(2500, 'x'));

  body.clear();
  request.path = "/gone";
  result = plat::GetHttpService().Get(request, sink);
  EXPECT_EQ(result.outcome, plat::HttpOutcome::BadStatus);
  EXPECT_EQ(result.status, 500);
  EXPECT_TRUE(body.empty());  // the body of a failed status goes nowhere
  request.path = "/missing";
  EXPECT_EQ(plat::GetHttpService().Get(request, sink).status, 404);
  request.path = "/../etc";
  EXPECT_EQ(plat::GetHttpService().Get(request, sink).outcome, plat::HttpOutcome::Refused);
  fake.SetReply("/down", plat::FakeHttpService::Reply{0, {}});
  request.path = "/down";
  EXPECT_EQ(plat::GetHttpService().Get(request, sink).outcome, plat::HttpOutcome::NoReply);
  // The refused path and the reply with status 0 count as requests too: b.txt, gone, missing, etc
  // and down make five.
  EXPECT_EQ(fake.CountRequests(), 5u);
  plat::SetHttpService(nullptr);
  EXPECT_NE(&plat::GetHttpService(), &fake);
}

}  // namespace
