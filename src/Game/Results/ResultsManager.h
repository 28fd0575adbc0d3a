// ResultsManager.h: the store of every puzzle's result, mirrored in "results.txt".
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Game/Results/Result.h"
#include "platform/Component.h"
#include "platform/WriteRetry.h"

namespace Game::Results {

// Lives on the start scene's object "ResultsManager". Loads the file when created; a change is
// appended to it as one record (the reader lets a later record of a puzzle win), so that a save
// costs the same at any history size, and the file is rewritten whole, atomically, once the
// records it holds twice outnumber the results (or after a failed write). A record this version
// cannot read is kept as it stood and written back after the others. A file where no record reads is moved aside
// ("results.txt.unreadable-<UTC time>") before anything is written, so no history is lost; the
// store then starts empty and says where the file went (setAsideFile). A write that fails (a
// full disk) keeps the change in memory and is tried again every second (WriteRetry), and once more
// as the store goes.
class ResultsManager : public platform::Component {
 public:
  static constexpr const char* kObjectName = "ResultsManager";
  static constexpr const char* kFileName = "results.txt";
  // Far above any real history (a lifetime of seven puzzles a day is about 2 MB); a larger
  // file is refused unread.
  static constexpr size_t kMaxFileBytes = 64u << 20;

  static ResultsManager* Get();

  // Binds the store to `file` and loads it. Awake does this with the data directory's
  // "results.txt"; tools and benchmarks call it directly. A read-only store never moves or
  // writes the file (inspection tools); Add and UpdateResult then throw.
  void Open(std::filesystem::path file, bool readOnly = false);
  // Why the last Open found no usable file ("" when it read one or there was none).
  const std::string& loadError() const { return _loadError; }
  // Where the unreadable file of the last Open was kept ("" when none was set aside).
  const std::filesystem::path& setAsideFile() const { return _setAsideFile; }
  // The set-aside file the player has not been told of yet; asking counts as telling.
  std::optional<std::filesystem::path> TakeUntoldSetAsideFile();
  // The results in memory still wait to be written, and why the last try failed.
  bool writePending() const { return _retry.pending(); }
  const std::string& writeError() const { return _retry.error(); }

  // A result still Started whose saved game (in `directory`) holds the board of its end: the app
  // stopped, or the disk was full, between the two writes. Records each as Finished or Lost.
  void RecordEndedSavedGames(const std::filesystem::path& directory);

  std::optional<Result> GetResult(Level::LevelType levelType, int32_t level) const;
  // The results of one type, by Level ascending (stable for equal levels).
  std::vector<Result> GetAllResults(Level::LevelType levelType) const;
  // Throws std::logic_error("Already contains result") if the key is present.
  void Add(const Result& result);
  // Throws std::logic_error("Doesn't contain result") if the key is absent. The key keeps its
  // place in the file order. A Finished or Lost result is never replaced by a Started one: a
  // puzzle once ended stays ended.
  void UpdateResult(const Result& result);
  // Takes every result of `merged` (a merge of this store's results with others'): a known
  // puzzle's result is replaced in its place, a new one follows; the file is then rewritten.
  void MergeIn(const std::vector<Result>& merged);

  // Records in the file besides one per result (earlier states of updated puzzles).
  size_t staleRecords() const { return _staleRecords; }
  // The whole file rewritten from memory, one record per result.
  void Compact();

  // More than six Finished results over all level types.
  bool EnoughLevelsForAds() const;

  // All results in file (first-insertion) order.
  const std::vector<Result>& results() const { return _results; }
  // The records of the file this version could not read (another version's kind, more counts
  // than attempts): kept as they stood and written back after the results.
  const std::vector<std::string>& keptRecords() const { return _kept; }
  const std::filesystem::path& path() const { return _path; }

  // "Normal12;123": the enumerator name, not the file's id.
  static std::string GetKey(Level::LevelType levelType, int32_t level);
  static std::string GetKey(const Result& result) { return GetKey(result.LevelType, result.Level); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Load();
  // Writes `changed` (appended), or the whole file when it must be; on failure the memory
  // keeps the change and the write stays pending (its retry writes the whole file).
  void Save(const Result* changed = nullptr);
  // A rewrite is due once this many records of the file are stale.
  size_t CompactionThreshold() const { return std::max<size_t>(64, _results.size()); }
  // True once the unreadable file no longer stands at _path.
  bool SetAsideUnreadable();
  // The results' text with the kept records after them, unchanged.
  std::string WithKept(std::string text) const;

  std::filesystem::path _path;
  // Where a key's result stands in _results, or none. The day numbers of a real history are
  // dense from 1, so each type has a table by day number (no allocation per result); a day
  // outside it (a hand-edited file) goes to a map.
  std::optional<size_t> Find(Level::LevelType levelType, int32_t level) const;
  void Index(const Result& result, size_t position);
  void ClearIndex();

  static constexpr int32_t kTableLevels = 1 << 16;  // 179 years of days
  std::vector<Result> _results;                       // first-insertion order
  std::vector<std::string> _kept;                     // records this version cannot read, as they stood
  std::array<std::vector<uint32_t>, 7> _byLevel;      // [type][level - 1] = position + 1, 0 for none
  std::unordered_map<uint64_t, size_t> _outside;      // (type, level) beyond the tables -> position
  bool _unreadableFilePresent = false;                // a bad file still stands at _path
  bool _fileMatches = false;                          // the file holds exactly what memory does
  size_t _staleRecords = 0;                           // records of the file beyond one per result
  bool _readOnly = false;
  std::string _loadError;
  std::filesystem::path _setAsideFile;
  bool _setAsideTold = false;
  platform::WriteRetry _retry;
};

}  // namespace Game::Results
