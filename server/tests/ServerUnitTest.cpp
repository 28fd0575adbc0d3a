// ServerUnitTest.cpp: the request reader, the address rules, the daily figures and the storage
// on a real SQLite file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Dashboard.h"
#include "Protocol.h"
#include "Regions.h"
#include "Storage.h"

namespace tserver {
namespace {

// Checks the server's parts without a network: targets go through ParseTelemetry, forwarded
// addresses through ClientAddress, and parsed requests through Deltas::Count. Parsed requests also
// feed WriteBatch on a SQLite file in a temporary folder, whose figures are read back as a Report
// and as JSON. Tests share no state, but within the SQLite test the order of steps matters, since
// the second batch builds on the session the first one issued. Case is a row of the first test's
// table: a target and the status its refusal must carry.
struct Case {
  const char* target;
  int status;  // 0: accepted
};

// What the game sends is accepted; everything it would not send is refused, with the status a
// client reads as failure.
TEST(ProtocolTest, AcceptsWhatTheGameSendsAndRefusesTheRest) {
  // A key of the wrong form is answered 403, but a missing or repeated sk is 400 like other
  // parameter faults. Paths are compared exactly, so a trailing slash or capitals give 404.
  const Case cases[] = {
      {"/init", 0},
      {"/start?sk=Ab3dE9&gn=tintorixandroid&ft=20270101&sn=1&snd=1", 0},
      {"/start?gn=tintorixandroid&sk=Ab3dE9&ft=20270101&sn=12&snd=3", 0},  // order of start's parameters is free
      {"/event?sk=Ab3dE9&n=finished&p1=level&pv1=n12_123&p2=correct&pv2=3%2c7%2c12&p3=time&pv3=83.5", 0},
      {"/event?sk=Ab3dE9&n=share", 0},
      {"/event?sk=Ab3dE9&n=start&p1=version&pv1=0.1.0", 0},
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=caf%c3%a9%20%e2%9c%93", 0},  // UTF-8 escaped octet by octet
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=", 0},                      // an empty value
      {"/playing?sk=Ab3dE9", 0},
      // init takes nothing
      {"/init?", 400},
      {"/init?x=1", 400},
      // missing, repeated, unknown
      {"/start?sk=Ab3dE9&gn=g&ft=20270101&sn=1", 400},
      {"/start?sk=Ab3dE9&gn=g&ft=20270101&sn=1&snd=1&snd=1", 400},
      {"/start?sk=Ab3dE9&gn=g&ft=20270101&sn=1&snd=1&x=1", 400},
      {"/playing?sk=Ab3dE9&sk=Ab3dE9", 400},
      {"/playing?sk=Ab3dE9&n=x", 400},
      {"/playing", 400},
      {"/event?sk=Ab3dE9", 400},
      {"/event?n=x&sk=Ab3dE9", 400},
      {"/event?sk=Ab3dE9&n=x&p1=a", 400},
      {"/event?sk=Ab3dE9&n=x&p1=a&pv2=b", 400},
      {"/event?sk=Ab3dE9&n=x&p2=a&pv2=b", 400},
      {"/event?sk=Ab3dE9&n=x&p1=a&pv1=1&p1=b&pv1=2", 400},
      {"/event?sk=Ab3dE9&n=x&p1=a&pv1=1&p2=a&pv2=2", 400},  // one name twice
      {"/event?sk=Ab3dE9&n=x&extra=1", 400},
      // malformed
      {"/start?sk=Ab3dE9&gn=g&ft=20270101&sn=01&snd=1", 400},
      {"/start?sk=Ab3dE9&gn=g&ft=20270101&sn=1&snd=2", 400},
      {"/start?sk=Ab3dE9&gn=g&ft=20270101&sn=-1&snd=1", 400},
      {"/start?sk=Ab3dE9&gn=g&ft=20270101&sn=99999999999&snd=1", 400},
      {"/start?sk=Ab3dE9&gn=g&ft=&sn=1&snd=1", 400},
      {"/start?sk=Ab3dE9&gn=a%20b&ft=20270101&sn=1&snd=1", 400},
      {"/playing?sk", 400},
      {"/playing?=Ab3dE9", 400},
      {"/playing?sk=Ab3dE9&", 400},
      {"/playing?&sk=Ab3dE9", 400},
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=%zz", 400},
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=%4", 400},
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=a+b", 400},          // a raw reserved octet
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=a,b", 400},
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=%ff%fe", 400},        // not UTF-8
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=%c0%af", 400},        // overlong
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=%ed%a0%80", 400},     // a surrogate
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=%e2%82", 400},        // cut short
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=a%00b", 400},         // a NUL
      {"/event?sk=Ab3dE9&n=x&p1=v&pv1=a%0ab", 400},         // a line end
      {"/event?sk=Ab3dE9&n=%27%3b%20DROP%20TABLE%20events%3b--", 400},  // SQL as a name
      {"/event?sk=Ab3dE9&n=x&p1=%3cscript%3e&pv1=1", 400},             // markup as a parameter name
      // keys
      {"/playing?sk=Ab3dE", 403},
      {"/playing?sk=Ab3dE9x", 403},
      {"/playing?sk=Ab3d-9", 403},
      {"/playing?sk=", 403},
      // paths
      {"/init/", 404},
      {"/INIT", 404},
  };
  for (const Case& c : cases) {
    const ParseResult r = ParseTelemetry(c.target);
    if (c.status == 0) {
      // The message after << is evaluated only on failure, so std::get doesn't throw for an
      // accepted target.
      EXPECT_TRUE(std::holds_alternative<TelemetryRequest>(r)) << c.target << ": " << std::get<ParseError>(r).reason;
    } else {
      // ASSERT because the next line's std::get would throw on an accepted request; a failure here
      // ends the test and skips the remaining rows.
      ASSERT_TRUE(std::holds_alternative<ParseError>(r)) << c.target << " was accepted";
      EXPECT_EQ(std::get<ParseError>(r).status, c.status) << c.target;
    }
  }
}

TEST(ProtocolTest, ReadsTheValuesAsSent) {
  auto r = std::get<TelemetryRequest>(
      ParseTelemetry("/event?sk=Ab3dE9&n=finished&p1=level&pv1=n12_123&p2=correct&pv2=3%2c7%2c12&p3=time&pv3=83%2c5"));
  EXPECT_EQ(r.kind, Kind::Event);
  EXPECT_EQ(r.key, "Ab3dE9");
  EXPECT_EQ(r.name, "finished");
  ASSERT_EQ(r.params.size(), 3u);
  // %2c is decoded to a comma inside the value, and the pairs keep the order they were sent in.
  EXPECT_EQ(r.params[1], (std::pair<std::string, std::string>{"correct", "3,7,12"}));
  EXPECT_EQ(r.params[2].second, "83,5");
  auto s = std::get<TelemetryRequest>(ParseTelemetry("/start?sk=Ab3dE9&gn=tintorixandroid&ft=20270101&sn=12&snd=3"));
  EXPECT_EQ(s.game, "tintorixandroid");
  EXPECT_EQ(s.firstDay, "20270101");
  EXPECT_EQ(s.sessionNumber, 12);
  EXPECT_EQ(s.sessionNumberToday, 3);
}

TEST(ProtocolTest, RefusesOversizedRequests) {
  // A value that is too long is an ordinary 400, while a target longer than kMaxTarget is 414. The
  // huge target is over the limit by the length of its prefix.
  std::string value(300, 'a');
  EXPECT_EQ(std::get<ParseError>(ParseTelemetry("/event?sk=Ab3dE9&n=x&p1=v&pv1=" + value)).status, 400);
  std::string huge = "/event?sk=Ab3dE9&n=x&p1=v&pv1=" + std::string(kMaxTarget, 'a');
  EXPECT_EQ(std::get<ParseError>(ParseTelemetry(huge)).status, 414);
  std::string many = "/event?sk=Ab3dE9&n=x";
  // Numbers run from 1 and the names a1, a2 and so on are all different, so the count is the only
  // thing wrong.
  for (size_t i = 1; i <= kMaxEventParams + 1; ++i) many += "&p" + std::to_string(i) + "=a" + std::to_string(i) + "&pv" + std::to_string(i) + "=1";
  EXPECT_EQ(std::get<ParseError>(ParseTelemetry(many)).status, 400);
}

TEST(RegionsTest, ClientAddressBelievesOnlyListedProxies) {
  TrustedProxies proxies;
  std::string bad;
  ASSERT_TRUE(proxies.Parse("127.0.0.1, 10.0.0.0/8 ::1", bad));
  EXPECT_FALSE(TrustedProxies().Parse("10.0.0.0/33", bad));
  const auto A = [](const char* s) { return ParseAddress(s); };
  struct {
    const char* peer;
    const char* forwarded;
    std::optional<Address> want;
  } cases[] = {
      {"203.0.113.9", "", A("203.0.113.9")},
      {"203.0.113.9", "198.51.100.1", A("203.0.113.9")},            // not a proxy of ours: the header is ignored
      {"127.0.0.1", "198.51.100.1", A("198.51.100.1")},
      {"127.0.0.1", "6.6.6.6, 198.51.100.1", A("198.51.100.1")},    // the client forged the first entry
      {"127.0.0.1", "198.51.100.1, 10.1.2.3", A("198.51.100.1")},   // through two proxies of ours
      {"127.0.0.1", "10.1.2.3", A("10.1.2.3")},
      {"127.0.0.1", "junk", std::nullopt},
      {"127.0.0.1", "", A("127.0.0.1")},
      {"::1", "2001:db8::7", A("2001:db8::7")},
  };
  for (const auto& c : cases) EXPECT_EQ(ClientAddress(c.peer, c.forwarded, proxies), c.want) << c.peer << " / " << c.forwarded;
}

TEST(RegionsTest, CsvRangesAndTheAnswer) {
  const auto dir = std::filesystem::temp_directory_path() / ("tserver-regions-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "regions.csv";
  // The temporary stream closes at the end of the statement, so the file is complete before Open
  // reads it. The lines cover a first-last range, an IPv4 network and an IPv6 network, and "de" in
  // small letters must count as DE.
  std::ofstream(file) << "# test ranges\n198.51.100.0,198.51.100.255,de\n203.0.113.0/24,US\n2001:db8::/32,FR\n";
  auto regions = RegionFile::Open(file.string());
  const auto consent = DefaultConsentCountries();
  EXPECT_EQ(ConsentAnswer(regions.get(), ParseAddress("198.51.100.77"), consent), "Y");
  EXPECT_EQ(ConsentAnswer(regions.get(), ParseAddress("203.0.113.1"), consent), "N");
  EXPECT_EQ(ConsentAnswer(regions.get(), ParseAddress("2001:db8::1"), consent), "Y");
  // U covers three cases: an address in no range, no address, and no region file.
  EXPECT_EQ(ConsentAnswer(regions.get(), ParseAddress("192.0.2.1"), consent), "U");
  EXPECT_EQ(ConsentAnswer(regions.get(), std::nullopt, consent), "U");
  EXPECT_EQ(ConsentAnswer(nullptr, ParseAddress("198.51.100.77"), consent), "U");
  // Opening again truncates the file; a range without a country must make Open throw and not be
  // skipped.
  std::ofstream(file) << "198.51.100.0,198.51.100.255\n";
  EXPECT_THROW(RegionFile::Open(file.string()), std::runtime_error);
  std::filesystem::remove_all(dir);
}

TEST(CalendarTest, Days) {
  EXPECT_EQ(DayFromUnixMs(0), 19700101);
  // 1798761600000 / 86400000 is exactly 20819 days: 57 years of 365 plus 14 leap days.
  EXPECT_EQ(DayFromUnixMs(1798761600000), 20270101);  // 2027-01-01T00:00:00Z
  EXPECT_EQ(AddDays(20241231, 1), 20250101);
  EXPECT_EQ(AddDays(20240301, -1), 20240229);
  EXPECT_EQ(DaysBetween(20260101, 20270101), 365);
  int32_t d;
  EXPECT_TRUE(ParseDay("20240229", d));
  EXPECT_FALSE(ParseDay("20230229", d));
  EXPECT_FALSE(ParseDay("2024022", d));
  EXPECT_FALSE(ParseDay("2024-02-2", d));
}

TEST(FiguresTest, EventsAddToTheirDayTypeAndPuzzle) {
  const auto parse = [](const std::string& t) { return std::get<TelemetryRequest>(ParseTelemetry(t)); };
  std::vector<TelemetryRequest> requests{
      parse("/start?sk=Ab3dE9&gn=g&ft=20270101&sn=1&snd=1"),
      parse("/start?sk=Ab3dE9&gn=g&ft=20270101&sn=5&snd=2"),
      parse("/event?sk=Ab3dE9&n=start&p1=version&pv1=1.2.0"),
      parse("/event?sk=Ab3dE9&n=started&p1=level&pv1=n12_7"),
      parse("/event?sk=Ab3dE9&n=finished&p1=level&pv1=n12_7&p2=correct&pv2=5%2c12&p3=time&pv3=41.3"),
      parse("/event?sk=Ab3dE9&n=finished&p1=level&pv1=n12_7&p2=correct&pv2=12&p3=time&pv3=9%2c5"),
      parse("/event?sk=Ab3dE9&n=lost&p1=level&pv1=n12_7&p2=correct&pv2=1%2c2%2c3%2c4&p3=time&pv3=100.0"),
      parse("/event?sk=Ab3dE9&n=finished&p1=level&pv1=garbage&p2=correct&pv2=x"),
      parse("/playing?sk=Ab3dE9"),
  };
  Deltas d;
  for (const auto& r : requests) {
    Item item;
    item.request = &r;
    item.day = 20270105;
    d.Count(item);
  }
  const DayTotals& t = d.totals.at(20270105);
  EXPECT_EQ(t.sessions, 2);
  // Only the first start has snd=1 and sn=1, so the second adds a session but no player.
  EXPECT_EQ(t.players, 1);
  EXPECT_EQ(t.newPlayers, 1);
  // Six events: start, started, three finished and one lost. The finished one with the garbage
  // level counts here and in eventNames, but not in won.
  EXPECT_EQ(t.events, 6);
  EXPECT_EQ(t.pings, 1);
  const TypeCounts& n12 = d.types.at({20270105, "n12"});
  EXPECT_EQ(n12.started, 1);
  EXPECT_EQ(n12.won, 2);
  EXPECT_EQ(n12.lost, 1);
  // pv2=12 is one attempt and 5%2c12 is two; the lost puzzle's four go to attemptsSum, not to
  // wonIn.
  EXPECT_EQ(n12.wonIn[0], 1);
  EXPECT_EQ(n12.wonIn[1], 1);
  // 41.3 s and 9,5 s; the 100.0 s of the loss are left out, as times are summed for wins only.
  EXPECT_EQ(n12.timeSumMs, 41300 + 9500);
  EXPECT_EQ(n12.timeBuckets[0], 1);  // 9.5 s
  EXPECT_EQ(n12.timeBuckets[3], 1);  // 41.3 s: over 30, up to 45 s
  const PuzzleCounts& p = d.puzzles.at({20270105, "n12", 7});
  EXPECT_EQ(p.attemptsSum, 2 + 1 + 4);
  EXPECT_EQ(p.attemptsCount, 3);
  EXPECT_EQ(d.versions.at({20270105, "1.2.0"}), 1);
  EXPECT_EQ(d.types.size(), 1u);  // the garbage level counts nowhere
}

TEST(FiguresTest, Seconds) {
  int64_t ms;
  EXPECT_TRUE(ParseSeconds("83.5", ms));
  EXPECT_EQ(ms, 83500);
  EXPECT_TRUE(ParseSeconds("83,5", ms));
  EXPECT_EQ(ms, 83500);
  EXPECT_TRUE(ParseSeconds("0", ms));
  EXPECT_FALSE(ParseSeconds("", ms));
  EXPECT_FALSE(ParseSeconds("1.", ms));
  EXPECT_FALSE(ParseSeconds("-1.0", ms));
  EXPECT_FALSE(ParseSeconds("1e9", ms));
  // Nine integer digits, over the limit of seven.
  EXPECT_FALSE(ParseSeconds("123456789.0", ms));
}

// The whole path on a real SQLite file: keys, a second start refused, figures summed, the
// raw rows deleted after their days while the figures stay.
TEST(SqliteStoreTest, StoresBatchesAndReadsTheFigures) {
  const auto dir = std::filesystem::temp_directory_path() / ("tserver-sqlite-" + std::to_string(getpid()));
  // Clears what an earlier run with the same process id may have left, since the test counts on a
  // new database.
  std::filesystem::remove_all(dir);
  auto backend = OpenSqlite((dir / "t.db").string(), true);
  EXPECT_EQ(backend->SchemaVersion(), 1);
  // Left at its defaults, the request serves as an init: two of them make the inits figure of 2
  // checked below.
  TelemetryRequest init;
  Item i1;
  i1.request = &init;
  i1.day = 20270105;
  i1.key = "AAAAAA";
  Item i2 = i1;  // the same key drawn twice: the second gets another
  backend->WriteBatch({&i1, &i2});
  EXPECT_EQ(i1.status, 200);
  EXPECT_EQ(i2.status, 200);
  EXPECT_NE(i2.key, "AAAAAA");
  EXPECT_TRUE(IsKey(i2.key));
  EXPECT_EQ(backend->LookupSession("AAAAAA"), SessionState::Issued);
  EXPECT_EQ(backend->LookupSession("ZZZZZZ"), SessionState::Unknown);

  auto start = std::get<TelemetryRequest>(ParseTelemetry("/start?sk=AAAAAA&gn=g&ft=20270105&sn=1&snd=1"));
  auto won = std::get<TelemetryRequest>(
      ParseTelemetry("/event?sk=AAAAAA&n=finished&p1=level&pv1=t15_3&p2=correct&pv2=15&p3=time&pv3=20.0"));
  // The fields are request, day, atMs and key. e1 is in the same batch as the start it depends on,
  // so the store must see s1's effect before the transaction ends.
  Item s1{&start, 20270105, 1, "AAAAAA"}, s2 = s1, e1{&won, 20270105, 2, "AAAAAA"};
  backend->WriteBatch({&s1, &s2, &e1});
  EXPECT_EQ(s1.status, 200);
  // A refused item doesn't fail its batch: s1 and e1 are stored, and the sessions figure below is
  // 1, not 2.
  EXPECT_EQ(s2.status, 409);
  EXPECT_EQ(e1.status, 200);
  EXPECT_EQ(backend->LookupSession("AAAAAA"), SessionState::Started);

  Report r = backend->Read(20270101, 20270131, true);
  ASSERT_EQ(r.days.size(), 1u);
  EXPECT_EQ(r.days[0].totals.inits, 2);
  EXPECT_EQ(r.days[0].totals.sessions, 1);
  EXPECT_EQ(r.days[0].types.at("t15").won, 1);
  ASSERT_EQ(r.puzzles.size(), 1u);
  EXPECT_EQ(r.puzzles[0].level, 3);
  const auto json = nlohmann::json::parse(DaysJson(r, 20270104, 20270106));
  // Read returns only days with figures, while DaysJson fills the range asked for: 4, 5 and 6
  // January, so index 1 is the day with data.
  ASSERT_EQ(json["days"].size(), 3u);
  EXPECT_EQ(json["days"][1]["day"], "20270105");
  EXPECT_EQ(json["days"][1]["sessions"], 1);
  EXPECT_EQ(json["days"][1]["types"]["t15"]["won"], 1);
  EXPECT_EQ(json["days"][0]["sessions"], 0);

  // Deletes days before 6 January, which takes everything raw in this file. False means nothing is
  // left to delete, and the session goes with its rows.
  EXPECT_FALSE(backend->Purge(20270106));
  EXPECT_EQ(backend->LookupSession("AAAAAA"), SessionState::Unknown);
  EXPECT_EQ(backend->Read(20270101, 20270131, false).days[0].types.at("t15").won, 1);
  backend.reset();
  // Opened again: migrated already, the figures are there.
  backend = OpenSqlite((dir / "t.db").string(), true);
  EXPECT_EQ(backend->Read(20270105, 20270105, false).days.size(), 1u);
  // Closed first: its checkpoint thread may still be making or removing the WAL's files.
  backend.reset();
  std::filesystem::remove_all(dir);
}

TEST(DashboardTest, EscapesWhatPlayersSent) {
  Report r;
  // Versions come from a parameter of the start event, so a client chooses the text.
  r.versions.emplace_back("<script>alert(1)</script>", 3);
  const std::string html = DashboardHtml(r, 20270101, 20270107, 20270107, "sqlite:x");
  EXPECT_EQ(html.find("<script>alert"), std::string::npos);
  // The escaped form must be present too, or a page that dropped the version would pass.
  EXPECT_NE(html.find("&lt;script&gt;"), std::string::npos);
}

}  // namespace
}  // namespace tserver
