// Sql.cpp: statements, schema and the batch routine shared by SQLite and PostgreSQL.
#include "Sql.h"

#include <nlohmann/json.hpp>

#include <spdlog/spdlog.h>

namespace tserver {

namespace {

std::string TypeColumnNames() {
  std::string s = "started, won, lost";
  for (int i = 1; i <= kMaxAttempts; ++i) s += ", won" + std::to_string(i);
  s += ", time_sum_ms, time_count";
  for (size_t i = 0; i < kTimeBuckets; ++i) s += ", tb" + std::to_string(i);
  return s;
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < list.size()) {
    size_t comma = list.find(',', at);
    if (comma == std::string::npos) comma = list.size();
    std::string name = list.substr(at, comma - at);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    out.push_back(name);
    at = comma + 1;
  }
  return out;
}

// INSERT ... ON CONFLICT DO UPDATE adding every value column: both databases know the form.
std::string Upsert(const std::string& table, const std::string& keys, const std::string& values) {
  const auto k = Split(keys), v = Split(values);
  std::string s = "INSERT INTO " + table + " (" + keys + ", " + values + ") VALUES (";
  for (size_t i = 1; i <= k.size() + v.size(); ++i) s += (i > 1 ? ", $" : "$") + std::to_string(i);
  s += ") ON CONFLICT (" + keys + ") DO UPDATE SET ";
  for (size_t i = 0; i < v.size(); ++i)
    s += (i ? ", " : "") + v[i] + " = " + table + "." + v[i] + " + excluded." + v[i];
  return s;
}

std::string Sums(const std::string& values) {
  std::string s;
  for (const auto& v : Split(values)) s += (s.empty() ? "SUM(" : ", SUM(") + v + ")";
  return s;
}

std::string Schema(Dialect d) {
  const std::string id = d == Dialect::Sqlite ? "id INTEGER PRIMARY KEY" : "id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
  std::string types = "CREATE TABLE day_types (day INTEGER NOT NULL, type TEXT NOT NULL";
  for (const auto& c : Split(TypeColumnNames())) types += ", " + c + " BIGINT NOT NULL DEFAULT 0";
  types += ", PRIMARY KEY (day, type));\n";
  return
      // One row per issued key; `started` once its session start was stored.
      "CREATE TABLE sessions (key TEXT PRIMARY KEY, day INTEGER NOT NULL, created_ms BIGINT NOT NULL,"
      " started INTEGER NOT NULL DEFAULT 0, game TEXT, first_day TEXT, session_number BIGINT,"
      " session_number_today BIGINT);\n"
      "CREATE INDEX sessions_day ON sessions (day);\n"
      // Every stored event and ping as it came; kept for the set number of days.
      "CREATE TABLE events (" + id + ", day INTEGER NOT NULL, at_ms BIGINT NOT NULL, session TEXT NOT NULL,"
      " kind TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL);\n"
      "CREATE INDEX events_day ON events (day);\n"
      // The daily figures, kept for ever.
      "CREATE TABLE day_totals (day INTEGER PRIMARY KEY, inits BIGINT NOT NULL DEFAULT 0,"
      " sessions BIGINT NOT NULL DEFAULT 0, players BIGINT NOT NULL DEFAULT 0, new_players BIGINT NOT NULL DEFAULT 0,"
      " events BIGINT NOT NULL DEFAULT 0, pings BIGINT NOT NULL DEFAULT 0);\n" +
      types +
      "CREATE TABLE day_puzzles (day INTEGER NOT NULL, type TEXT NOT NULL, level INTEGER NOT NULL,"
      " started BIGINT NOT NULL DEFAULT 0, won BIGINT NOT NULL DEFAULT 0, lost BIGINT NOT NULL DEFAULT 0,"
      " attempts_sum BIGINT NOT NULL DEFAULT 0, attempts_count BIGINT NOT NULL DEFAULT 0,"
      " time_sum_ms BIGINT NOT NULL DEFAULT 0, PRIMARY KEY (day, type, level));\n"
      "CREATE TABLE day_versions (day INTEGER NOT NULL, version TEXT NOT NULL, sessions BIGINT NOT NULL DEFAULT 0,"
      " PRIMARY KEY (day, version));\n"
      "CREATE TABLE day_events (day INTEGER NOT NULL, name TEXT NOT NULL, count BIGINT NOT NULL DEFAULT 0,"
      " PRIMARY KEY (day, name));\n";
}

const char* const kTotalsValues = "inits, sessions, players, new_players, events, pings";
const char* const kPuzzleValues = "started, won, lost, attempts_sum, attempts_count, time_sum_ms";

}  // namespace

const std::vector<std::string>& Migrations(Dialect dialect) {
  static const std::vector<std::string> sqlite{Schema(Dialect::Sqlite)};
  static const std::vector<std::string> postgres{Schema(Dialect::Postgres)};
  return dialect == Dialect::Sqlite ? sqlite : postgres;
}

const std::string& StatementText(Stmt stmt) {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t(kStmtCount);
    t[kInsertSession] = "INSERT INTO sessions (key, day, created_ms) VALUES ($1, $2, $3) ON CONFLICT (key) DO NOTHING";
    t[kStartSession] =
        "UPDATE sessions SET started = 1, game = $2, first_day = $3, session_number = $4, session_number_today = $5"
        " WHERE key = $1 AND started = 0";
    t[kInsertEvent] = "INSERT INTO events (day, at_ms, session, kind, name, params) VALUES ($1, $2, $3, $4, $5, $6)";
    t[kUpsertTotals] = Upsert("day_totals", "day", kTotalsValues);
    t[kUpsertTypes] = Upsert("day_types", "day, type", TypeColumnNames());
    t[kUpsertPuzzles] = Upsert("day_puzzles", "day, type, level", kPuzzleValues);
    t[kUpsertVersions] = Upsert("day_versions", "day, version", "sessions");
    t[kUpsertEventNames] = Upsert("day_events", "day, name", "count");
    t[kLookupSession] = "SELECT started FROM sessions WHERE key = $1";
    const std::string slice = std::to_string(kPurgeSlice);
    t[kPurgeEvents] = "DELETE FROM events WHERE id IN (SELECT id FROM events WHERE day < $1 LIMIT " + slice + ")";
    t[kPurgeSessions] = "DELETE FROM sessions WHERE key IN (SELECT key FROM sessions WHERE day < $1 LIMIT " + slice + ")";
    t[kReadTotals] = std::string("SELECT day, ") + kTotalsValues + " FROM day_totals WHERE day BETWEEN $1 AND $2 ORDER BY day";
    t[kReadTypes] = "SELECT day, 0, " + TypeColumnNames() + ", type FROM day_types WHERE day BETWEEN $1 AND $2 ORDER BY day, type";
    t[kReadPuzzles] = "SELECT level, 0, " + Sums(kPuzzleValues) +
                      ", type FROM day_puzzles WHERE day BETWEEN $1 AND $2 GROUP BY type, level ORDER BY type, level";
    t[kReadVersions] = "SELECT SUM(sessions), version FROM day_versions WHERE day BETWEEN $1 AND $2 GROUP BY version"
                       " ORDER BY 1 DESC, version";
    t[kReadEventNames] =
        "SELECT SUM(count), name FROM day_events WHERE day BETWEEN $1 AND $2 GROUP BY name ORDER BY 1 DESC, name";
    return t;
  }();
  return texts[stmt];
}

SqlRow TypeCountsRow(const TypeCounts& t) {
  SqlRow r{t.started, t.won, t.lost};
  for (int64_t v : t.wonIn) r.emplace_back(v);
  r.emplace_back(t.timeSumMs);
  r.emplace_back(t.timeCount);
  for (int64_t v : t.timeBuckets) r.emplace_back(v);
  return r;
}

TypeCounts TypeCountsFrom(const std::vector<int64_t>& v, size_t at) {
  TypeCounts t;
  t.started = v[at++];
  t.won = v[at++];
  t.lost = v[at++];
  for (auto& x : t.wonIn) x = v[at++];
  t.timeSumMs = v[at++];
  t.timeCount = v[at++];
  for (auto& x : t.timeBuckets) x = v[at++];
  return t;
}

SqlRow EventRow(const Item& item) {
  const TelemetryRequest& r = *item.request;
  // The parameters as a JSON list of [name, value] pairs: their order is kept, and no value can
  // reach beyond its own string.
  nlohmann::json params = nlohmann::json::array();
  for (const auto& [name, value] : r.params) params.push_back({name, value});
  return SqlRow{int64_t{item.day}, item.atMs, item.key, std::string(r.kind == Kind::Event ? "event" : "playing"),
                r.name, params.dump()};
}

namespace {
int64_t Int(const SqlValue& v) {
  if (const int64_t* i = std::get_if<int64_t>(&v)) return *i;
  return std::strtoll(std::get<std::string>(v).c_str(), nullptr, 10);
}
std::string Text(const SqlValue& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  return std::to_string(std::get<int64_t>(v));
}
}  // namespace

Report ReadReportWith(SqlOps& ops, int32_t from, int32_t to, bool details) {
  Report report;
  const SqlRow range{int64_t{from}, int64_t{to}};
  std::map<int32_t, DayRow> days;
  for (const SqlRow& r : ops.Query(kReadTotals, range)) {
    DayRow& d = days[static_cast<int32_t>(Int(r[0]))];
    d.day = static_cast<int32_t>(Int(r[0]));
    d.totals = DayTotals{Int(r[1]), Int(r[2]), Int(r[3]), Int(r[4]), Int(r[5]), Int(r[6])};
  }
  for (const SqlRow& r : ops.Query(kReadTypes, range)) {
    std::vector<int64_t> v;
    for (size_t i = 0; i + 1 < r.size(); ++i) v.push_back(Int(r[i]));
    DayRow& d = days[static_cast<int32_t>(v[0])];
    d.day = static_cast<int32_t>(v[0]);
    d.types[Text(r.back())] = TypeCountsFrom(v, 2);
  }
  for (auto& [day, row] : days) report.days.push_back(std::move(row));
  if (!details) return report;
  for (const SqlRow& r : ops.Query(kReadPuzzles, range)) {
    PuzzleRow p;
    p.level = static_cast<int32_t>(Int(r[0]));
    p.counts = PuzzleCounts{Int(r[2]), Int(r[3]), Int(r[4]), Int(r[5]), Int(r[6]), Int(r[7])};
    p.type = Text(r.back());
    report.puzzles.push_back(std::move(p));
  }
  for (const SqlRow& r : ops.Query(kReadVersions, range)) report.versions.emplace_back(Text(r[1]), Int(r[0]));
  for (const SqlRow& r : ops.Query(kReadEventNames, range)) report.eventNames.emplace_back(Text(r[1]), Int(r[0]));
  return report;
}

void WriteBatchWith(SqlOps& ops, const std::vector<Item*>& batch) {
  try {
    ops.Begin();
    std::vector<SqlRow> events;
    for (Item* item : batch) {
      const TelemetryRequest& r = *item->request;
      switch (r.kind) {
        case Kind::Init: {
          item->status = 503;
          for (int attempt = 0; attempt < 16; ++attempt) {
            if (ops.Exec(kInsertSession, {item->key, int64_t{item->day}, item->atMs}) == 1) {
              item->status = 200;
              break;
            }
            item->key = NewKey();  // taken: draw again
          }
          break;
        }
        case Kind::Start:
          item->status = ops.Exec(kStartSession, {item->key, r.game, r.firstDay, int64_t{r.sessionNumber},
                                                  int64_t{r.sessionNumberToday}}) == 1
                             ? 200
                             : 409;
          break;
        case Kind::Event:
        case Kind::Playing:
          events.push_back(EventRow(*item));
          item->status = 200;
          break;
      }
    }
    if (!events.empty()) ops.InsertEvents(events);
    Deltas d;
    for (const Item* item : batch)
      if (item->status == 200) d.Count(*item);
    for (const auto& [day, t] : d.totals)
      ops.Exec(kUpsertTotals, {int64_t{day}, t.inits, t.sessions, t.players, t.newPlayers, t.events, t.pings});
    for (const auto& [k, t] : d.types) {
      SqlRow row{int64_t{k.first}, k.second};
      for (auto& v : TypeCountsRow(t)) row.push_back(std::move(v));
      ops.Exec(kUpsertTypes, row);
    }
    for (const auto& [k, p] : d.puzzles)
      ops.Exec(kUpsertPuzzles, {int64_t{std::get<0>(k)}, std::get<1>(k), int64_t{std::get<2>(k)}, p.started, p.won,
                                p.lost, p.attemptsSum, p.attemptsCount, p.timeSumMs});
    for (const auto& [k, n] : d.versions) ops.Exec(kUpsertVersions, {int64_t{k.first}, k.second, n});
    for (const auto& [k, n] : d.eventNames) ops.Exec(kUpsertEventNames, {int64_t{k.first}, k.second, n});
    ops.Commit();
  } catch (const std::exception& e) {
    ops.Rollback();
    spdlog::error("a batch of {} requests was not stored: {}", batch.size(), e.what());
    for (Item* item : batch) item->status = 503;
  }
}

}  // namespace tserver
