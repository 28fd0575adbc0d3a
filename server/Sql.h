// Sql.h: the statements both databases run (parameters $1, $2, ... in both), the schema's
// migrations, and the one batch-writing routine over a small set of database operations.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Storage.h"

namespace tserver {

using SqlValue = std::variant<int64_t, std::string>;
using SqlRow = std::vector<SqlValue>;

enum class Dialect { Sqlite, Postgres };

// The schema, as migrations: element i takes the database from version i to i + 1.
const std::vector<std::string>& Migrations(Dialect dialect);
inline constexpr int kSchemaVersion = 1;

// The statements, by id.
enum Stmt {
  kInsertSession,  // key, day, created_ms -> 1 row changed, or 0 when the key is taken
  kStartSession,   // key, game, first_day, sn, snd -> 1 row changed, or 0 when not issued or already started
  kInsertEvent,    // day, at_ms, session, kind, name, params
  kUpsertTotals,
  kUpsertTypes,
  kUpsertPuzzles,
  kUpsertVersions,
  kUpsertEventNames,
  kLookupSession,  // key -> started
  kPurgeEvents,    // day -> rows deleted (bounded)
  kPurgeSessions,
  kReadTotals,     // from, to
  kReadTypes,
  kReadPuzzles,
  kReadVersions,
  kReadEventNames,
  kStmtCount
};
const std::string& StatementText(Stmt stmt);
inline constexpr int kPurgeSlice = 20000;

// What a backend gives the shared routines.
class SqlOps {
 public:
  virtual ~SqlOps() = default;
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() noexcept = 0;
  // Runs a statement; returns the number of rows it changed.
  virtual int64_t Exec(Stmt stmt, const SqlRow& row) = 0;
  // Inserts the raw rows of many requests at once (a backend may do it in one statement).
  virtual void InsertEvents(const std::vector<SqlRow>& rows) = 0;
  // Runs a query; integers come back as int64_t, everything else as text.
  virtual std::vector<SqlRow> Query(Stmt stmt, const SqlRow& row) = 0;
};

// Stores one batch over `ops` (see Backend::WriteBatch).
void WriteBatchWith(SqlOps& ops, const std::vector<Item*>& batch);

// Reads the figures of a range of days over `ops` (see Backend::Read).
Report ReadReportWith(SqlOps& ops, int32_t from, int32_t to, bool details);

// The columns of a TypeCounts in the order the statements name them (after day and type).
SqlRow TypeCountsRow(const TypeCounts& t);
TypeCounts TypeCountsFrom(const std::vector<int64_t>& v, size_t at);
inline constexpr size_t kTypeColumns = 3 + kMaxAttempts + 2 + kTimeBuckets;

// The raw row of a stored request (the statement kInsertEvent's parameters).
SqlRow EventRow(const Item& item);

}  // namespace tserver
