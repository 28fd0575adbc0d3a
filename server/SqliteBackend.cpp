// SqliteBackend.cpp: the embedded default. One file in WAL mode: the writer commits while
// readers (session lookups, the dashboard) read the last committed state on their own
// connections.
#include <sqlite3.h>

#include <filesystem>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "Sql.h"

namespace tserver {

namespace {

class SqliteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

// One connection with its prepared statements.
class Connection final : public SqlOps {
 public:
  Connection(const std::string& path, bool writer, bool syncFull) {
    const int flags = writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int rc = sqlite3_open_v2(path.c_str(), &_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
      sqlite3_close(_db);
      _db = nullptr;
      throw SqliteError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(_db, 10000);
    if (writer) {
      Run("PRAGMA journal_mode = WAL");
      // FULL: each commit reaches the disk before its "ok" (a power cut loses nothing answered).
      // NORMAL: a commit survives the process being killed, not a power cut.
      Run(syncFull ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    }
  }
  ~Connection() override {
    for (sqlite3_stmt* s : _stmts) sqlite3_finalize(s);
    sqlite3_close(_db);
  }

  void Run(const std::string& sql) { Check(_db, sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr), "sqlite"); }

  void Begin() override { Run("BEGIN IMMEDIATE"); }
  void Commit() override { Run("COMMIT"); }
  void Rollback() noexcept override {
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  sqlite3_stmt* Prepared(Stmt stmt) {
    if (!_stmts[stmt]) {
      // "$3" is a name to SQLite, numbered by first appearance; "?3" is the third parameter.
      std::string text = StatementText(stmt);
      for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) text[at] = '?';
      Check(_db, sqlite3_prepare_v3(_db, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                    &_stmts[stmt], nullptr),
            "prepare");
    }
    return _stmts[stmt];
  }

  void Bind(sqlite3_stmt* s, const SqlRow& row) {
    sqlite3_reset(s);
    for (size_t i = 0; i < row.size(); ++i) {
      const int at = static_cast<int>(i + 1);
      if (const int64_t* v = std::get_if<int64_t>(&row[i])) {
        Check(_db, sqlite3_bind_int64(s, at, *v), "bind");
      } else {
        const std::string& t = std::get<std::string>(row[i]);
        Check(_db, sqlite3_bind_text(s, at, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT), "bind");
      }
    }
  }

  int64_t Exec(Stmt stmt, const SqlRow& row) override {
    sqlite3_stmt* s = Prepared(stmt);
    Bind(s, row);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    sqlite3_reset(s);
    Check(_db, rc, "write");
    return sqlite3_changes64(_db);
  }

  void InsertEvents(const std::vector<SqlRow>& rows) override {
    for (const SqlRow& r : rows) Exec(kInsertEvent, r);
  }

  std::vector<SqlRow> Query(Stmt stmt, const SqlRow& row) override {
    sqlite3_stmt* s = Prepared(stmt);
    Bind(s, row);
    std::vector<SqlRow> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      SqlRow r;
      const int n = sqlite3_column_count(s);
      for (int i = 0; i < n; ++i) {
        if (sqlite3_column_type(s, i) == SQLITE_INTEGER || sqlite3_column_type(s, i) == SQLITE_NULL)
          r.emplace_back(static_cast<int64_t>(sqlite3_column_int64(s, i)));
        else
          r.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                     static_cast<size_t>(sqlite3_column_bytes(s, i))));
      }
      out.push_back(std::move(r));
    }
    sqlite3_reset(s);
    Check(_db, rc, "read");
    return out;
  }

  sqlite3* Handle() { return _db; }

  int UserVersion() {
    sqlite3_stmt* s = nullptr;
    Check(_db, sqlite3_prepare_v2(_db, "PRAGMA user_version", -1, &s, nullptr), "prepare");
    int v = 0;
    if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return v;
  }

 private:
  sqlite3* _db = nullptr;
  std::array<sqlite3_stmt*, kStmtCount> _stmts{};
};

class SqliteBackend final : public Backend {
 public:
  SqliteBackend(const std::string& path, bool syncFull) : _path(path) {
    if (auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
      std::filesystem::create_directories(parent);
    _writer = std::make_unique<Connection>(path, true, syncFull);
    Migrate();
    // Checkpoints run beside the writer, on a connection of their own: a commit never waits
    // for the WAL to be copied into the database.
    sqlite3_wal_autocheckpoint(_writer->Handle(), 0);
    _checkpointer = std::thread([this, syncFull] { Checkpoints(syncFull); });
  }

  ~SqliteBackend() override {
    {
      std::lock_guard lock(_stopMutex);
      _stopping = true;
    }
    _stopWake.notify_all();
    if (_checkpointer.joinable()) _checkpointer.join();
  }

  void Checkpoints(bool syncFull) {
    std::unique_ptr<Connection> c;
    try {
      c = std::make_unique<Connection>(_path, true, syncFull);
    } catch (const std::exception& e) {
      spdlog::error("checkpoints: {}", e.what());
      return;
    }
    std::unique_lock lock(_stopMutex);
    while (!_stopWake.wait_for(lock, std::chrono::milliseconds(500), [&] { return _stopping; })) {
      lock.unlock();
      int log = 0, copied = 0;
      const int rc = sqlite3_wal_checkpoint_v2(c->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
      if (rc != SQLITE_OK && rc != SQLITE_BUSY) spdlog::warn("checkpoint: {}", sqlite3_errmsg(c->Handle()));
      lock.lock();
    }
    lock.unlock();
    sqlite3_wal_checkpoint_v2(c->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  void Migrate() {
    const int have = _writer->UserVersion();
    if (have > kSchemaVersion)
      throw std::runtime_error("the database " + _path + " has schema version " + std::to_string(have) +
                               ", newer than this server's " + std::to_string(kSchemaVersion) + ": use a newer server");
    const auto& steps = Migrations(Dialect::Sqlite);
    for (int v = have; v < kSchemaVersion; ++v) {
      _writer->Begin();
      try {
        _writer->Run(steps[static_cast<size_t>(v)]);
        _writer->Run("PRAGMA user_version = " + std::to_string(v + 1));
        _writer->Commit();
      } catch (...) {
        _writer->Rollback();
        throw;
      }
      spdlog::info("database {}: schema version {} -> {}", _path, v, v + 1);
    }
  }

  void WriteBatch(const std::vector<Item*>& batch) override { WriteBatchWith(*_writer, batch); }

  SessionState LookupSession(const std::string& key) override {
    auto reader = TakeReader();
    SessionState state = SessionState::Unknown;
    try {
      auto rows = reader->Query(kLookupSession, {key});
      if (!rows.empty()) state = std::get<int64_t>(rows[0][0]) ? SessionState::Started : SessionState::Issued;
    } catch (...) {
      GiveBack(std::move(reader));
      throw;
    }
    GiveBack(std::move(reader));
    return state;
  }

  bool Purge(int32_t day) override {
    _writer->Begin();
    try {
      const int64_t e = _writer->Exec(kPurgeEvents, {int64_t{day}});
      const int64_t s = _writer->Exec(kPurgeSessions, {int64_t{day}});
      _writer->Commit();
      return e >= kPurgeSlice || s >= kPurgeSlice;
    } catch (...) {
      _writer->Rollback();
      throw;
    }
  }

  Report Read(int32_t from, int32_t to, bool details) override {
    auto reader = TakeReader();
    Report r;
    try {
      // One read transaction: every figure from the same committed state.
      reader->Run("BEGIN");
      r = ReadReportWith(*reader, from, to, details);
      reader->Run("COMMIT");
    } catch (...) {
      reader->Rollback();
      GiveBack(std::move(reader));
      throw;
    }
    GiveBack(std::move(reader));
    return r;
  }

  int SchemaVersion() override { return _writer->UserVersion(); }
  std::string Describe() const override { return "sqlite:" + _path; }

 private:
  std::unique_ptr<Connection> TakeReader() {
    {
      std::lock_guard lock(_readersMutex);
      if (!_readers.empty()) {
        auto c = std::move(_readers.back());
        _readers.pop_back();
        return c;
      }
    }
    return std::make_unique<Connection>(_path, false, false);
  }
  void GiveBack(std::unique_ptr<Connection> c) {
    std::lock_guard lock(_readersMutex);
    if (_readers.size() < 16) _readers.push_back(std::move(c));
  }

  std::string _path;
  std::unique_ptr<Connection> _writer;
  std::mutex _stopMutex;
  std::condition_variable _stopWake;
  bool _stopping = false;
  std::thread _checkpointer;
  std::mutex _readersMutex;
  std::vector<std::unique_ptr<Connection>> _readers;
};

}  // namespace

std::unique_ptr<Backend> OpenSqlite(const std::string& path, bool syncFull) {
  if (path.empty()) throw std::runtime_error("--db sqlite: needs a path (sqlite:/path/to/file.db)");
  return std::make_unique<SqliteBackend>(path, syncFull);
}

}  // namespace tserver
