// Storage.cpp: the daily figures of a batch, the writer thread and the calendar.
#include "Storage.h"

#include <sys/random.h>

#include <chrono>
#include <stdexcept>

#include <spdlog/spdlog.h>

namespace tserver {

// Turns telemetry requests into daily figures, commits them in batches on one thread, and does
// date arithmetic on YYYYMMDD integers. A caller blocks in Submit while Run takes the queue, hands
// it to the backend and marks the items done; _mutex guards the queue, the batch numbers and the
// done flags. Deltas::Count sorts one stored request into counters by day, type, puzzle, version
// and event name, and the Add methods sum such counters. Between batches Run also purges old raw
// rows, with the cut-off taken from the calendar functions.
void TypeCounts::Add(const TypeCounts& o) {
  started += o.started;
  won += o.won;
  lost += o.lost;
  for (size_t i = 0; i < wonIn.size(); ++i) wonIn[i] += o.wonIn[i];
  timeSumMs += o.timeSumMs;
  timeCount += o.timeCount;
  for (size_t i = 0; i < timeBuckets.size(); ++i) timeBuckets[i] += o.timeBuckets[i];
}

void DayTotals::Add(const DayTotals& o) {
  inits += o.inits;
  sessions += o.sessions;
  players += o.players;
  newPlayers += o.newPlayers;
  events += o.events;
  pings += o.pings;
}

void PuzzleCounts::Add(const PuzzleCounts& o) {
  started += o.started;
  won += o.won;
  lost += o.lost;
  attemptsSum += o.attemptsSum;
  attemptsCount += o.attemptsCount;
  timeSumMs += o.timeSumMs;
}

namespace {

const std::string* Param(const TelemetryRequest& r, std::string_view name) {
  for (const auto& [n, v] : r.params)
    if (n == name) return &v;
  return nullptr;
}

// "3,7,12": one count per attempt; 0 when it is not such a list.
int Attempts(const std::string* correct) {
  if (!correct || correct->empty()) return 0;
  // One number means one attempt and each comma adds another, so "3,7,12" gives 3. A comma needs a
  // digit before it and the text must end in one, so "3,,7" and "3," give 0.
  int n = 1;
  bool digit = false;
  for (char c : *correct) {
    if (c == ',') {
      if (!digit) return 0;
      ++n;
      digit = false;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return 0;
    }
  }
  return digit ? n : 0;
}

}  // namespace

bool ParseSeconds(std::string_view text, int64_t& ms) {
  // At most 7 integer digits: more than three months of play is no real time.
  int64_t whole = 0, tenths = 0;
  size_t i = 0, digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 8) whole = whole * 10 + (text[i++] - '0'), ++digits;
  // The loop above takes an eighth digit at most, enough to tell a number that is too long without
  // overflowing whole.
  if (digits == 0 || digits > 7) return false;
  if (i < text.size()) {
    if (text[i] != '.' && text[i] != ',') return false;
    ++i;
    size_t frac = 0;
    int64_t scale = 100;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (frac < 3) tenths += (text[i] - '0') * scale, scale /= 10;
      ++i, ++frac;
    }
    if (frac == 0 || i != text.size()) return false;
  }
  ms = whole * 1000 + tenths;
  return true;
}

// Doesn't look at item.status, so the caller must pass only items that were stored. Kinds other
// than Event stop at the day's totals.
void Deltas::Count(const Item& item) {
  const TelemetryRequest& r = *item.request;
  DayTotals& t = totals[item.day];
  switch (r.kind) {
    case Kind::Init:
      ++t.inits;
      return;
    case Kind::Start:
      ++t.sessions;
      if (r.sessionNumberToday == 1) ++t.players;
      if (r.sessionNumber == 1) ++t.newPlayers;
      return;
    case Kind::Playing:
      ++t.pings;
      return;
    case Kind::Event:
      break;
  }
  ++t.events;
  ++eventNames[{item.day, r.name}];
  if (r.name == "start") {
    if (const std::string* v = Param(r, "version"); v && !v->empty()) ++versions[{item.day, *v}];
    return;
  }
  const bool started = r.name == "started", won = r.name == "finished", lost = r.name == "lost";
  if (!started && !won && !lost) return;
  const std::string* level = Param(r, "level");
  std::string type;
  int32_t number = 0;
  // Checked before the maps are indexed, as operator[] would leave an empty row for a level that
  // can't be split.
  if (!level || !SplitLevel(*level, type, number)) return;
  TypeCounts& tc = types[{item.day, type}];
  PuzzleCounts& pc = puzzles[{item.day, type, number}];
  if (started) {
    ++tc.started;
    ++pc.started;
    return;
  }
  const int attempts = Attempts(Param(r, "correct"));
  if (attempts > 0) {
    pc.attemptsSum += attempts;
    ++pc.attemptsCount;
  }
  if (lost) {
    ++tc.lost;
    ++pc.lost;
    return;
  }
  ++tc.won;
  ++pc.won;
  // A win after more than kMaxAttempts still counts in won, but has no slot in wonIn.
  if (attempts >= 1 && attempts <= kMaxAttempts) ++tc.wonIn[attempts - 1];
  int64_t ms = 0;
  if (const std::string* time = Param(r, "time"); time && ParseSeconds(*time, ms)) {
    tc.timeSumMs += ms;
    ++tc.timeCount;
    pc.timeSumMs += ms;
    // Bounds are inclusive: 41300 ms passes 10, 20 and 30 s and stops at 45, so b = 3. Over 600 s,
    // b ends at 10, the last bucket.
    size_t b = 0;
    while (b < kTimeBucketSeconds.size() && ms > int64_t{kTimeBucketSeconds[b]} * 1000) ++b;
    ++tc.timeBuckets[b];
  }
}

std::string NewKey() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string key(kKeyLength, 'A');
  for (size_t i = 0; i < kKeyLength;) {
    unsigned char bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) throw std::runtime_error("getrandom failed");
    for (unsigned char b : bytes) {
      if (b >= 248) continue;  // 248 = 4 * 62: keeps every letter equally likely
      key[i++] = kAlphabet[b % 62];
      if (i == kKeyLength) break;
    }
  }
  return key;
}

std::unique_ptr<Backend> OpenBackend(const std::string& url, bool syncFull) {
  if (url.starts_with("sqlite:")) return OpenSqlite(url.substr(7), syncFull);
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return OpenPostgres(url);
  throw std::runtime_error("--db: expected sqlite:PATH or postgresql://...");
}

// --- the writer

Recorder::Recorder(Backend& backend, size_t maxBatch, int keepDays)
    : _backend(backend), _maxBatch(maxBatch), _keepDays(keepDays), _thread([this] { Run(); }) {}

Recorder::~Recorder() { Stop(); }

// Setting _stop under the mutex keeps Run from missing it between its check and its sleep. Run
// empties the queue before it ends, so waiting callers get their answer. A later call finds
// nothing to join.
void Recorder::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
}

// The queue holds a pointer to the caller's item, which stays alive because this blocks until the
// writer has set done.
void Recorder::Submit(Item& item) {
  std::unique_lock lock(_mutex);
  if (_stop) {
    item.status = 503;
    item.done = true;
    return;
  }
  // Run may move the item to a later batch, so the wait below reads item.batch afresh each round
  // to choose its signal.
  item.batch = _nextBatch;
  _queue.push_back(&item);
  // Only the first item needs to wake the writer: a queue that already holds items keeps its wait
  // condition true.
  if (_queue.size() == 1) _wake.notify_one();
  while (!item.done) _finished[item.batch & 1].wait(lock);
}

void Recorder::Run() {
  using Clock = std::chrono::steady_clock;
  auto nextPurge = Clock::now();
  std::vector<Item*> batch;
  uint64_t number = 0;
  while (true) {
    {
      std::unique_lock lock(_mutex);
      // Also returns when a purge is due with the queue empty; the batch is then empty and only
      // its number is used up.
      _wake.wait_until(lock, nextPurge, [&] { return _stop || !_queue.empty(); });
      if (_queue.empty() && _stop) return;
      number = _nextBatch++;
      if (_queue.size() <= _maxBatch) {
        batch.swap(_queue);
      } else {
        // With a maximum of 2 and three items waiting in batch 4, the third becomes batch 5 and
        // changes from _finished[0] to _finished[1].
        batch.assign(_queue.begin(), _queue.begin() + static_cast<ptrdiff_t>(_maxBatch));
        _queue.erase(_queue.begin(), _queue.begin() + static_cast<ptrdiff_t>(_maxBatch));
        // The rest wait for the next batch: woken now, they sleep again on its signal.
        for (Item* item : _queue) item->batch = _nextBatch;
        _finished[number & 1].notify_all();
      }
    }
    if (!batch.empty()) {
      try {
        _backend.WriteBatch(batch);
      } catch (const std::exception& e) {
        spdlog::error("storing a batch of {} failed: {}", batch.size(), e.what());
        for (Item* item : batch) item->status = 503;
      }
      ++_batches;
      {
        // Status is set before done, and done under the mutex that Submit waits with. Once it is
        // released a caller may destroy its item, so the pointers aren't followed again.
        std::lock_guard lock(_mutex);
        for (Item* item : batch) item->done = true;
      }
      _finished[number & 1].notify_all();
      batch.clear();
    }
    // Raw rows past their days go a slice at a time between batches, so no request waits long.
    if (Clock::now() >= nextPurge) {
      bool more = false;
      try {
        const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        // With 30 days kept, on 20270131 the cut-off is 20270101: that day stays and earlier ones
        // go.
        more = _backend.Purge(AddDays(DayFromUnixMs(nowMs), -_keepDays));
      } catch (const std::exception& e) {
        spdlog::warn("deleting old raw events failed: {}", e.what());
      }
      nextPurge = Clock::now() + (more ? std::chrono::milliseconds(200) : std::chrono::minutes(10));
    }
  }
}

// --- calendar

namespace {
// Days since 1970-01-01 of a civil date, and back (Howard Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so the leap day falls at the end: 1 January is day 306, counted
  // from 0, of the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
int32_t CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return static_cast<int32_t>((y + (m <= 2)) * 10000 + m * 100 + d);
}
// Doesn't validate: 20230229 gives the same number as 20230301, which IsValidDay relies on.
int64_t ToDays(int32_t day) { return DaysFromCivil(day / 10000, (day / 100) % 100, day % 100); }
}  // namespace

int32_t DayFromUnixMs(int64_t ms) {
  int64_t days = ms / 86400000;
  // Division rounds toward zero, so without this -1 ms would land on 19700101 instead of 19691231.
  if (ms < 0 && ms % 86400000) --days;
  return CivilFromDays(days);
}

bool IsValidDay(int32_t day) {
  if (day < 19700101 || day > 99991231) return false;
  return CivilFromDays(ToDays(day)) == day;
}

int32_t AddDays(int32_t day, int n) { return CivilFromDays(ToDays(day) + n); }

int DaysBetween(int32_t from, int32_t to) { return static_cast<int>(ToDays(to) - ToDays(from)); }

bool ParseDay(std::string_view text, int32_t& day) {
  if (text.size() != kDayLength) return false;
  int32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (!IsValidDay(v)) return false;
  day = v;
  return true;
}

}  // namespace tserver
