// PostgresBackend.cpp: a shared database for several server processes behind a load balancer.
// The processes keep no state of their own: a session key issued by one is found by another in
// the database, and the daily figures are added to in place (INSERT ... ON CONFLICT).
#include <libpq-fe.h>

#include <mutex>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "Sql.h"

namespace tserver {

namespace {

// The URL without its password, for the log.
std::string Redacted(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t at = url.find('@', scheme == std::string::npos ? 0 : scheme + 3);
  if (scheme == std::string::npos || at == std::string::npos) return url.substr(0, url.find('?'));
  const size_t colon = url.find(':', scheme + 3);
  std::string out = url;
  // A colon behind the '@' belongs to the port, as in user@host:5432, and must stay.
  if (colon != std::string::npos && colon < at) out = url.substr(0, colon) + url.substr(at);
  return out.substr(0, out.find('?'));
}

// Owns one libpq connection together with the record of what is prepared on it. Prepared
// statements live in the server's session, so a lost connection is replaced by a new object, whose
// flags start out false again, rather than reset in place.
class Connection final : public SqlOps {
 public:
  explicit Connection(const std::string& url) : _conn(PQconnectdb(url.c_str())) {
    if (PQstatus(_conn) != CONNECTION_OK) {
      // The message is memory of the connection, so it is copied before PQfinish frees it. The
      // destructor does not run when a constructor throws, hence the closing by hand.
      const std::string why = PQerrorMessage(_conn);
      PQfinish(_conn);
      _conn = nullptr;
      throw std::runtime_error("cannot connect to " + Redacted(url) + ": " + why);
    }
    Run("SET client_min_messages = warning");
  }
  ~Connection() override { PQfinish(_conn); }

  // PQstatus reports what libpq last knew and sends nothing: a broken link shows here only after a
  // call on it has failed.
  bool Ok() const { return PQstatus(_conn) == CONNECTION_OK; }

  void Run(const std::string& sql) {
    PGresult* r = PQexec(_conn, sql.c_str());
    CheckResult(r, "postgresql");
    PQclear(r);
  }

  // The first column of the first row of a plain query as an integer; `fallback` when NULL or none.
  int64_t ScalarOr(const std::string& sql, int64_t fallback) {
    PGresult* r = PQexec(_conn, sql.c_str());
    CheckResult(r, "postgresql");
    int64_t v = fallback;
    // MAX over an empty table still gives one row, holding NULL, so both tests are needed to reach
    // the fallback.
    if (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0)) v = std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10);
    PQclear(r);
    return v;
  }

  void Begin() override { Run("BEGIN"); }
  void Commit() override { Run("COMMIT"); }
  void Rollback() noexcept override {
    // Sends nothing when no transaction is open. The result is dropped unread, because this runs
    // while another error is on its way up and must not throw; PQclear accepts null.
    if (PQtransactionStatus(_conn) != PQTRANS_IDLE) PQclear(PQexec(_conn, "ROLLBACK"));
  }

  int64_t Exec(Stmt stmt, const SqlRow& row) override {
    PGresult* r = Prepared(stmt, row);
    CheckResult(r, "write");
    const char* n = PQcmdTuples(r);
    // PQcmdTuples gives an empty string for commands that have no row count; that reads as 0.
    const int64_t changed = n && *n ? std::strtoll(n, nullptr, 10) : 0;
    PQclear(r);
    return changed;
  }

  // Opens no transaction of its own: should a later slice fail, the earlier ones stay unless the
  // caller has begun one. 2500 rows go out as 1000, 1000 and 500; no rows, no statement.
  void InsertEvents(const std::vector<SqlRow>& rows) override {
    // Up to 1000 rows per statement: one round trip instead of a thousand.
    for (size_t start = 0; start < rows.size(); start += 1000) {
      const size_t end = std::min(rows.size(), start + 1000);
      std::string sql = "INSERT INTO events (day, at_ms, session, kind, name, params) VALUES ";
      SqlRow params;
      for (size_t i = start; i < end; ++i) {
        sql += i > start ? ", (" : "(";
        for (size_t c = 0; c < rows[i].size(); ++c) {
          params.push_back(rows[i][c]);
          // Placeholders count from 1 and run on through the whole statement, so the value is
          // pushed first and the new size is its number: with six columns the second row gets $7
          // to $12.
          sql += (c ? ", $" : "$") + std::to_string(params.size());
        }
        sql += ")";
      }
      std::vector<std::string> texts;
      std::vector<const char*> values;
      Texts(params, texts, values);
      PGresult* r = PQexecParams(_conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                                 nullptr, 0);
      CheckResult(r, "insert events");
      PQclear(r);
    }
  }

  std::vector<SqlRow> Query(Stmt stmt, const SqlRow& row) override {
    PGresult* r = Prepared(stmt, row);
    CheckResult(r, "read");
    std::vector<SqlRow> out;
    const int rows = PQntuples(r), cols = PQnfields(r);
    for (int i = 0; i < rows; ++i) {
      SqlRow v;
      for (int c = 0; c < cols; ++c) {
        const Oid type = PQftype(r, c);
        const char* text = PQgetvalue(r, i, c);
        // Results arrive as text, so the column type decides which alternative of SqlValue is
        // filled. A NULL reads as an empty text and thus becomes 0 in these types. strtoll stops
        // at a decimal point, so a numeric has to be whole to come through intact.
        if (type == 20 || type == 21 || type == 23 || type == 1700)  // int8, int2, int4, numeric (SUM)
          v.emplace_back(static_cast<int64_t>(std::strtoll(text, nullptr, 10)));
        else
          v.emplace_back(std::string(text, static_cast<size_t>(PQgetlength(r, i, c))));
      }
      out.push_back(std::move(v));
    }
    PQclear(r);
    return out;
  }

 private:
  // On failure this frees the result and throws, so the caller clears it only after a normal
  // return. A null result, as libpq gives when out of memory, counts as a fatal error, and the
  // text then comes from the connection.
  void CheckResult(PGresult* r, const char* what) {
    const auto status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(_conn);
    PQclear(r);
    throw std::runtime_error(std::string(what) + ": " + why);
  }

  // The pointers in `values` lead into `texts`, so `texts` must outlive the call that uses them
  // and stay unchanged. They are collected only once all strings are in place.
  static void Texts(const SqlRow& row, std::vector<std::string>& texts, std::vector<const char*>& values) {
    texts.clear();
    texts.reserve(row.size());
    for (const SqlValue& v : row) {
      if (const int64_t* i = std::get_if<int64_t>(&v)) texts.push_back(std::to_string(*i));
      else texts.push_back(std::get<std::string>(v));
    }
    values.clear();
    for (const auto& t : texts) values.push_back(t.c_str());
  }

  // Prepares a statement at its first use on this connection and later runs it by name, "s3" for
  // statement number 3. The returned result is unchecked: the caller passes it to CheckResult and
  // clears it.
  PGresult* Prepared(Stmt stmt, const SqlRow& row) {
    const std::string name = "s" + std::to_string(static_cast<int>(stmt));
    if (!_prepared[stmt]) {
      PGresult* r = PQprepare(_conn, name.c_str(), StatementText(stmt).c_str(), 0, nullptr);
      CheckResult(r, "prepare");
      PQclear(r);
      // Set only after the check, so a failed prepare is tried again next time.
      _prepared[stmt] = true;
    }
    std::vector<std::string> texts;
    std::vector<const char*> values;
    Texts(row, texts, values);
    return PQexecPrepared(_conn, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
  }

  PGconn* _conn;
  std::array<bool, kStmtCount> _prepared{};
};

// Writing goes through one lasting connection, while lookups and reports borrow others from a
// pool, so that they need not wait for a batch to finish.
class PostgresBackend final : public Backend {
 public:
  // Migrating here means that an object that exists has its tables; a failure to connect or
  // migrate throws out of OpenPostgres.
  explicit PostgresBackend(const std::string& url) : _url(url), _writer(std::make_unique<Connection>(url)) { Migrate(); }

  void Migrate() {
    _writer->Begin();
    try {
      // Several servers may start at once: one migrates, the others wait and find it done.
      _writer->Run("SELECT pg_advisory_xact_lock(7316420)");
      _writer->Run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
      // Read only after the lock is held, so a server that waited sees the version the first one
      // committed. The lock ends with the transaction.
      const int have = static_cast<int>(_writer->ScalarOr("SELECT MAX(version) FROM schema_version", 0));
      if (have > kSchemaVersion)
        throw std::runtime_error("the database has schema version " + std::to_string(have) + ", newer than this server's " +
                                 std::to_string(kSchemaVersion) + ": use a newer server");
      const auto& steps = Migrations(Dialect::Postgres);
      // Step v leads from version v to v + 1: with 2 in the database and 4 wanted, steps[2] and
      // steps[3] run. PostgreSQL rolls back table changes too, so a failing step undoes those
      // before it.
      for (int v = have; v < kSchemaVersion; ++v) {
        _writer->Run(steps[static_cast<size_t>(v)]);
        spdlog::info("database {}: schema version {} -> {}", Redacted(_url), v, v + 1);
      }
      // Keeps the table at a single row.
      _writer->Run("DELETE FROM schema_version");
      _writer->Run("INSERT INTO schema_version VALUES (" + std::to_string(std::max(have, kSchemaVersion)) + ")");
      _writer->Commit();
    } catch (...) {
      _writer->Rollback();
      throw;
    }
  }

  void WriteBatch(const std::vector<Item*>& batch) override {
    // Done before the transaction begins, since an open one cannot move to a new connection.
    ReconnectIfLost();
    WriteBatchWith(*_writer, batch);
  }

  SessionState LookupSession(const std::string& key) override {
    auto reader = TakeReader();
    auto rows = reader->Query(kLookupSession, {key});
    // Reached only if the query succeeded; otherwise the exception destroys the reader and closes
    // its connection.
    GiveBack(std::move(reader));
    if (rows.empty()) return SessionState::Unknown;
    // std::get throws on a text, so the statement's first column must be of an integer type.
    return std::get<int64_t>(rows[0][0]) ? SessionState::Started : SessionState::Issued;
  }

  bool Purge(int32_t day) override {
    ReconnectIfLost();
    _writer->Begin();
    try {
      const int64_t e = _writer->Exec(kPurgeEvents, {int64_t{day}});
      const int64_t s = _writer->Exec(kPurgeSessions, {int64_t{day}});
      _writer->Commit();
      // True when either delete reached kPurgeSlice rows, the sign that more may be left and
      // another call is worthwhile.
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
      // Repeatable read gives all queries of the report one snapshot, so its figures agree with
      // each other even while batches are being written.
      reader->Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
      r = ReadReportWith(*reader, from, to, details);
      reader->Run("COMMIT");
    } catch (...) {
      reader->Rollback();
      throw;  // the connection is dropped: it may be the broken one
    }
    GiveBack(std::move(reader));
    return r;
  }

  int SchemaVersion() override {
    return static_cast<int>(_writer->ScalarOr("SELECT MAX(version) FROM schema_version", 0));
  }
  std::string Describe() const override { return Redacted(_url); }

 private:
  void ReconnectIfLost() {
    if (!_writer->Ok()) _writer = std::make_unique<Connection>(_url);
  }
  std::unique_ptr<Connection> TakeReader() {
    {
      std::lock_guard lock(_readersMutex);
      while (!_readers.empty()) {
        auto c = std::move(_readers.back());
        _readers.pop_back();
        // Dead connections met on the way are closed as `c` goes out of scope, and the search goes
        // on.
        if (c->Ok()) return c;
      }
    }
    // Connecting happens outside the lock, so a slow connect does not hold up other readers.
    return std::make_unique<Connection>(_url);
  }
  void GiveBack(std::unique_ptr<Connection> c) {
    std::lock_guard lock(_readersMutex);
    // The 16 limits the idle connections kept, not those in use. A surplus or broken one is closed
    // when `c` is destroyed.
    if (_readers.size() < 16 && c->Ok()) _readers.push_back(std::move(c));
  }

  std::string _url;
  // No lock guards it, and libpq allows one thread at a time on a connection, so calls that use it
  // must not overlap.
  std::unique_ptr<Connection> _writer;
  std::mutex _readersMutex;
  std::vector<std::unique_ptr<Connection>> _readers;
};

}  // namespace

std::unique_ptr<Backend> OpenPostgres(const std::string& url) { return std::make_unique<PostgresBackend>(url); }

}  // namespace tserver
