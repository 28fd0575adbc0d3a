// HttpClientTest.cpp: GET over a real local server: replies, error flags, limits, time-outs,
// and completion only during the frame's poll.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/HttpClient.h"
#include "platform/QueryEscape.h"
#include "support/Fixtures.h"
#include "support/TestHttpServer.h"

using namespace platform;
using testing_support::StepUntil;
using testing_support::UnusedPort;
using testing_support::TestHttpServer;

namespace {

// Drives HttpClient against a real HTTP server on this machine, one frame of the runtime at a
// time. The constructor gives the server a route for each kind of reply and hooks the client into
// the frame loop. A test then calls Get, steps frames until the request's Done flag is set, and
// checks the flags, status, text and error left on it. Because transfers finish only in the
// frame's poll, a test that stops stepping sees no completion.
class HttpClientTest : public testing_support::RuntimeFixture {
 protected:
  HttpClientTest() {
    runtime.SetService<HttpClient>(&client);
    // This registration is what lets a step poll the client. Without it no request would ever
    // become Done.
    runtime.AddFrameService(&client);
    auto& s = server.server;
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("Grüße", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    s.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // The body's length is known before sending, so the reply announces it. The chunked route
    // below announces none, and an oversized body shows only as it arrives.
    s.Get("/size/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    s.Get("/chunked/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      const size_t total = std::stoul(req.matches[1]);
      // The lambda is mutable and owns sent, so the count carries over from one call to the next.
      // A total of 10000 goes out as 4096, 4096 and 1808 octets, and the call after that ends the
      // body.
      res.set_chunked_content_provider("text/plain", [total, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
        if (sent < total) {
          const std::string chunk(std::min<size_t>(4096, total - sent), 'y');
          sent += chunk.size();
          sink.write(chunk.data(), chunk.size());
        } else {
          sink.done();
        }
        return true;
      });
    });
    s.Get("/bad-utf8", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string("a\xC3(b\xED\xA0\x80z\xF0\x9F\x98\x80"), "text/plain");
    });
    s.Get("/never", [this](const httplib::Request&, httplib::Response& res) {
      server.Hold();
      res.set_content("too late", "text/plain");
    });
    server.Start();
  }
  // The runtime belongs to the base class and outlives the client, so the client must be unhooked
  // here, before the members are destroyed.
  ~HttpClientTest() override { runtime.RemoveFrameService(&client); }

  // A wait that gives up is recorded as a failure but still returns the request, so callers may
  // get one that is not Done.
  std::shared_ptr<const HttpRequest> GetAndWait(const std::string& path, double timeout = 0) {
    auto req = client.Get(server.Url() + path, timeout);
    EXPECT_TRUE(StepUntil(runtime, [&] { return req->Done; })) << path;
    return req;
  }

  // Members are destroyed in reverse order of declaration, so the server must stay declared before
  // the client.
  TestHttpServer server;
  HttpClient client;  // goes first, closing its connections, so the server stops at once
};

TEST_F(HttpClientTest, ReplyArrivesAsUtf8TextDuringALaterFramesPoll) {
  int calls = 0;
  auto req = client.Get(server.Url() + "/hello", 0, [&](const HttpRequest& r) {
    ++calls;
    // Done is already set when the callback runs, so a handler can read the result straight away.
    EXPECT_TRUE(r.Done);
  });
  EXPECT_FALSE(req->Done);  // Get only queues the transfer
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(StepUntil(runtime, [&] { return req->Done; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(req->Succeeded());
  EXPECT_EQ(req->Status, 200);
  EXPECT_EQ(req->Text, "Grüße");
  EXPECT_TRUE(req->Error.empty());
  EXPECT_EQ(client.ActiveCount(), 0u);
  EXPECT_EQ(server.Lines(), (std::vector<std::string>{"GET /hello"}));
  Step(3);
  EXPECT_EQ(calls, 1);  // once only
}

// An HTTP error is still a reply: status and body are kept, and NetworkError stays false.
TEST_F(HttpClientTest, StatusesOutside2xxAreHttpErrorsAndRedirectsAreNotFollowed) {
  auto missing = GetAndWait("/missing");
  EXPECT_TRUE(missing->HttpError);
  EXPECT_FALSE(missing->NetworkError);
  EXPECT_EQ(missing->Status, 404);
  EXPECT_EQ(missing->Text, "no such page");

  auto moved = GetAndWait("/moved");
  EXPECT_TRUE(moved->HttpError);
  EXPECT_FALSE(moved->Succeeded());
  EXPECT_EQ(moved->Status, 302);
  EXPECT_EQ(server.Lines(), (std::vector<std::string>{"GET /missing", "GET /moved"}));  // /hello never asked
}

TEST_F(HttpClientTest, BodyOverSixtyFourKibIsANetworkError) {
  struct Case {
    std::string path;
    bool ok;
  };
  const size_t limit = HttpClient::kMaxBodyBytes;
  // The limit itself passes and one octet more fails, with and without an announced length. The
  // last case runs far past the limit, over many chunks.
  for (const Case& c : std::vector<Case>{{"/size/" + std::to_string(limit), true},
                                         {"/size/" + std::to_string(limit + 1), false},
                                         {"/chunked/" + std::to_string(limit), true},
                                         {"/chunked/" + std::to_string(limit + 1), false},
                                         {"/chunked/" + std::to_string(4 * limit), false}}) {
    auto req = GetAndWait(c.path);
    EXPECT_EQ(req->Succeeded(), c.ok) << c.path;
    EXPECT_EQ(req->NetworkError, !c.ok) << c.path;
    // An oversized reply leaves no partial text and no status, so it cannot be taken for a short
    // but complete one.
    EXPECT_EQ(req->Text.size(), c.ok ? limit : 0u) << c.path;
    if (!c.ok) {
      EXPECT_EQ(req->Error, "reply larger than 64 KiB") << c.path;
      EXPECT_EQ(req->Status, 0) << c.path;
    }
  }
}

// C3 needs a continuation octet but '(' follows, so only C3 is replaced and '(' survives. After ED
// only 80 to 9F may follow, so ED, A0 and 80 each become a replacement character of their own.
TEST_F(HttpClientTest, IllFormedUtf8BecomesReplacementCharacters) {
  auto req = GetAndWait("/bad-utf8");
  ASSERT_TRUE(req->Succeeded());
  // A lone lead octet, an encoded surrogate (three octets), then a valid emoji.
  EXPECT_EQ(req->Text, "a\xEF\xBF\xBD(b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\xF0\x9F\x98\x80");
}

TEST_F(HttpClientTest, RefusedConnectionAndUnusableUrlsAreNetworkErrorsReportedAtThePoll) {
  const int freePort = UnusedPort();
  // One refused connection and three unusable URLs must fail alike: even a URL that can be
  // rejected at once reports through the poll, so callers see a single order of events.
  for (const std::string& url : {"http://127.0.0.1:" + std::to_string(freePort) + "/x", std::string("file:///etc/passwd"),
                                 std::string(""), std::string("not a url")}) {
    int calls = 0;
    auto req = client.Get(url, 2.0, [&](const HttpRequest&) { ++calls; });
    EXPECT_EQ(calls, 0) << url;  // never inside Get
    ASSERT_TRUE(StepUntil(runtime, [&] { return req->Done; })) << url;
    EXPECT_EQ(calls, 1) << url;
    EXPECT_TRUE(req->NetworkError) << url;
    EXPECT_FALSE(req->HttpError) << url;
    EXPECT_TRUE(req->Text.empty()) << url;
    EXPECT_FALSE(req->Error.empty()) << url;
  }
}

// The server holds its answer until the test lets go: a frame that waited for it would never
// end, so frames going on while it holds show that none waits.
TEST_F(HttpClientTest, NoFrameWaitsOnAHeldAnswer) {
  auto req = client.Get(server.Url() + "/never", 0);
  // Wait for the request to arrive first; otherwise the thirty frames might pass before the server
  // held anything.
  ASSERT_TRUE(StepUntil(runtime, [&] { return server.Count() == 1; })) << "the request reached the server";
  Step(30);
  EXPECT_FALSE(req->Done) << "thirty frames went by while the answer was held";
  server.Release();
  ASSERT_TRUE(StepUntil(runtime, [&] { return req->Done; }));
  EXPECT_TRUE(req->Succeeded());
  EXPECT_EQ(req->Text, "too late");
}

// The time-out ends a request the server never answers, and not before its time.
TEST_F(HttpClientTest, TimeOutEndsAnUnansweredRequest) {
  using Clock = std::chrono::steady_clock;
  // Taken before Get, so the measured span covers the whole time-out. The bound checked below is
  // 200 ms against a time-out of 250 ms, which leaves 50 ms for timer rounding.
  const auto begin = Clock::now();
  auto req = client.Get(server.Url() + "/never", 0.25);
  ASSERT_TRUE(StepUntil(runtime, [&] { return req->Done; }));
  EXPECT_TRUE(req->NetworkError);
  EXPECT_FALSE(req->Error.empty());
  EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(200)) << "not before its time";
}

TEST_F(HttpClientTest, OneCallbackMayStartTheNextRequest) {
  std::shared_ptr<const HttpRequest> second;
  // The second Get runs inside the poll that is delivering the first result, so the client must
  // accept new requests while it reports finished ones.
  auto first = client.Get(server.Url() + "/hello", 0, [&](const HttpRequest&) { second = client.Get(server.Url() + "/missing"); });
  // The pointer is null until the first callback has run, so it is tested before Done is read.
  ASSERT_TRUE(StepUntil(runtime, [&] { return second && second->Done; }));
  EXPECT_TRUE(first->Succeeded());
  EXPECT_EQ(second->Status, 404);
}

TEST(QueryEscape, EscapesOctetByOctetInLowerCaseHex) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"", ""},
      {"AZaz09-_.~*()", "AZaz09-_.~*()"},
      {"a b", "a%20b"},
      {"3,7,12", "3%2c7%2c12"},
      {"!\"#$%&'+,/:;<=>?@[\\]^`{|}", "%21%22%23%24%25%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
      {"\x01\x1f\x7f", "%01%1f%7f"},
      {"é€", "%c3%a9%e2%82%ac"},
      {"83.5", "83.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeQuery(c.in), c.out) << c.in;
  // Every octet that is not named as kept is escaped, whatever it is.
  const std::string kept = "-_.~*()";
  // Counting in int keeps the argument of isalnum within 0 to 255, where a negative char would be
  // undefined. The one-character string also carries octet 0, which a C string could not. An
  // escaped octet has size 3: the percent sign and two hex digits.
  for (int o = 0; o < 256; ++o) {
    const char ch = static_cast<char>(o);
    const bool stays = std::isalnum(o) || kept.find(ch) != std::string::npos;
    EXPECT_EQ(EscapeQuery(std::string(1, ch)).size(), stays ? 1u : 3u) << o;
  }
}

}  // namespace
