// Storage.h: what is kept of the telemetry, and the one writer that groups commits.
//
// Every accepted request is a row of its own (raw, kept for a set number of days) and adds to
// the daily figures (kept for ever), in the same transaction: the dashboard reads only the
// daily figures, so it costs the same over a week or over years.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Protocol.h"

namespace tserver {

// Upper bounds, in seconds, of the time-to-solve buckets; the last bucket takes the rest.
inline constexpr std::array<int, 10> kTimeBucketSeconds{10, 20, 30, 45, 60, 90, 120, 180, 300, 600};
inline constexpr size_t kTimeBuckets = kTimeBucketSeconds.size() + 1;
inline constexpr int kMaxAttempts = 4;

// One request on its way to storage. The writer sets `status` and then `done`.
struct Item {
  const TelemetryRequest* request = nullptr;
  int32_t day = 0;   // the server's date of the request, YYYYMMDD
  int64_t atMs = 0;  // Unix time of the request in milliseconds
  std::string key;   // init: the key issued (the writer may draw another if this one is taken)
  int status = 0;    // 200 stored; 409 the session is not in a state for it; 503 not stored
  bool done = false;
  uint64_t batch = 0;  // the Recorder's: which batch it waits in
};

enum class SessionState { Unknown, Issued, Started };

struct TypeCounts {
  int64_t started = 0, won = 0, lost = 0;
  std::array<int64_t, kMaxAttempts> wonIn{};  // wins at the 1st .. 4th attempt
  int64_t timeSumMs = 0, timeCount = 0;       // of wins
  std::array<int64_t, kTimeBuckets> timeBuckets{};
  void Add(const TypeCounts& o);
};

struct DayTotals {
  int64_t inits = 0, sessions = 0, players = 0, newPlayers = 0, events = 0, pings = 0;
  void Add(const DayTotals& o);
};

struct PuzzleCounts {
  int64_t started = 0, won = 0, lost = 0, attemptsSum = 0, attemptsCount = 0, timeSumMs = 0;
  void Add(const PuzzleCounts& o);
};

// What one batch adds to the daily figures. Keys: day; (day, type); (day, type, level);
// (day, version); (day, event name).
struct Deltas {
  std::map<int32_t, DayTotals> totals;
  std::map<std::pair<int32_t, std::string>, TypeCounts> types;
  std::map<std::tuple<int32_t, std::string, int32_t>, PuzzleCounts> puzzles;
  std::map<std::pair<int32_t, std::string>, int64_t> versions;
  std::map<std::pair<int32_t, std::string>, int64_t> eventNames;
  void Count(const Item& item);  // adds one stored request
  bool Empty() const { return totals.empty(); }
};

// The figures of a range of days, summed as the dashboard and /api/days show them.
struct DayRow {
  int32_t day = 0;
  DayTotals totals;
  std::map<std::string, TypeCounts> types;
};
struct PuzzleRow {
  std::string type;
  int32_t level = 0;
  PuzzleCounts counts;
};
struct Report {
  std::vector<DayRow> days;  // only days with figures, in order
  std::vector<PuzzleRow> puzzles;
  std::vector<std::pair<std::string, int64_t>> versions;    // most sessions first
  std::vector<std::pair<std::string, int64_t>> eventNames;  // most first
};

// A database. Its writing side is used by one thread (the Recorder's); lookups and reports may
// come from any thread at once.
class Backend {
 public:
  virtual ~Backend() = default;
  // Stores the batch in one transaction and sets each item's status; the daily figures grow by
  // what was stored. On a failed transaction nothing of the batch is kept and every item is 503.
  virtual void WriteBatch(const std::vector<Item*>& batch) = 0;
  virtual SessionState LookupSession(const std::string& key) = 0;
  // Deletes raw rows of days before `day`, a bounded number per call; true when more are left.
  virtual bool Purge(int32_t day) = 0;
  virtual Report Read(int32_t from, int32_t to, bool details) = 0;
  virtual int SchemaVersion() = 0;
  virtual std::string Describe() const = 0;  // for the log; never holds a password
};

// `url`: "sqlite:PATH" or "postgresql://..." (or "postgres://..."). Throws with a message a
// maker can act on.
std::unique_ptr<Backend> OpenBackend(const std::string& url, bool syncFull);
std::unique_ptr<Backend> OpenSqlite(const std::string& path, bool syncFull);
std::unique_ptr<Backend> OpenPostgres(const std::string& url);

// A fresh session key: six letters and digits from the system's random source.
std::string NewKey();

// Reads "83.5" or "83,5" (seconds with one decimal, either separator) as milliseconds.
bool ParseSeconds(std::string_view text, int64_t& ms);

// The single writer. Requests wait in Submit until their batch is committed: an "ok" goes out
// only for what is on disk. Batches form by themselves: whatever arrived while the previous
// commit ran goes into the next one.
class Recorder {
 public:
  Recorder(Backend& backend, size_t maxBatch, int keepDays);
  ~Recorder();
  void Submit(Item& item);  // returns with item.status set
  void Stop();
  uint64_t Batches() const { return _batches; }

 private:
  void Run();
  Backend& _backend;
  size_t _maxBatch;
  int _keepDays;
  std::mutex _mutex;
  // Two: the requests of the next batch sleep on the other, so the end of a commit wakes only
  // the requests that were in it.
  std::condition_variable _wake, _finished[2];
  std::vector<Item*> _queue;
  uint64_t _nextBatch = 0;  // the batch the queued requests will go in
  bool _stop = false;
  std::atomic<uint64_t> _batches{0};
  std::thread _thread;
};

// Calendar helpers on YYYYMMDD integers (proleptic Gregorian, UTC).
int32_t DayFromUnixMs(int64_t ms);
bool IsValidDay(int32_t day);
int32_t AddDays(int32_t day, int n);
int DaysBetween(int32_t from, int32_t to);  // to - from, in days
bool ParseDay(std::string_view text, int32_t& day);

}  // namespace tserver
