// ResultsManager.cpp: loading, saving and querying the results store.
#include "Game/Results/ResultsManager.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "Game/GameSaver/SavedGameCheck.h"
#include "Game/GameSaver/SavedGameFiles.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Results/ResultsSerializer.h"
#include "platform/AtomicFile.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Runtime.h"

namespace Game::Results {
using GameSaver::SavedGame;
using Level::LevelTypeMethods;
namespace fs = std::filesystem;

namespace {
// A (type, level) beyond the tables as one key, in 64 bits on every target: size_t is 32 bits
// in the browser, where shifting it by 32 mixed up the types' keys.
uint64_t OutsideKey(size_t type, int32_t level) { return static_cast<uint64_t>(type) << 32 | static_cast<uint32_t>(level); }
}  // namespace

// Keeps the results in a vector in memory, with an index from key to position, and rewrites the
// whole file after each accepted change. Waking opens the store first and then completes results
// from saved games that had already ended. A failed write does not undo the change in memory: the
// error goes to the retry state, which the frame update polls and the shutdown tries one last
// time. A file that cannot be read is moved aside before anything is written in its place.
ResultsManager* ResultsManager::Get() {
  return platform::Runtime::Current().FindComponent<ResultsManager>(kObjectName);
}

void ResultsManager::Awake() {
  const std::filesystem::path directory = runtime().Service<platform::DataDirectory>().path;
  Open(directory / kFileName);
  // Before any other part reads a result.
  RecordEndedSavedGames(directory);
}

void ResultsManager::Update() {
  if (_retry.Due(runtime().time().unscaledDeltaTime)) return Save();
  // Where the file is kept beyond this folder (the page's IndexedDB), a store that fails after
  // the write returned is told here, and the retry writes again until it holds.
  if (!_retry.pending() && !_readOnly && !_path.empty())
    if (auto* mirror = platform::GetFileMirror())
      if (auto trouble = mirror->Trouble(_path)) {
        _fileMatches = false;
        _retry.Record(trouble, _path.string());
      }
}

void ResultsManager::OnDestroy() {
  // Save reports a failed write through _retry instead of an exception, so pending is tested again
  // to learn whether this last attempt worked.
  if (!_retry.pending()) return;
  Save();
  if (_retry.pending()) platform::Log().error("results could not be written before the end: {}", _retry.error());
}

// Closes the gap between a game that ended and a result still marked Started. A saved game counts
// only if it is for the same level, passes the check against that level and has an ended outcome;
// otherwise the result stays as it is.
void ResultsManager::RecordEndedSavedGames(const fs::path& directory) {
  if (_readOnly) return;
  const auto* resources = runtime().TryService<platform::Resources>();
  if (!resources) return;
  for (size_t i = 0; i < _results.size(); ++i) {
    // A copy, because UpdateResult overwrites this very element.
    const Result stored = _results[i];
    if (stored.State != ResultState::Started) continue;
    const auto file = GameSaver::SavedGameFiles::GetFilePath(directory, stored.LevelType);
    GameSaver::SavedGameRead read = GameSaver::SavedGameFiles::Read(file, stored.LevelType);
    if (!read.game || read.game->Level != stored.Level) continue;
    try {
      const Level::LevelData level = Level::LevelLoader::LoadPlayable(*resources, stored.LevelType, stored.Level);
      if (GameSaver::SavedGameCheck::Check(*read.game, level)) continue;
      const auto outcome = GameSaver::SavedGameCheck::EndedOutcome(*read.game, static_cast<int32_t>(level.Colors.size()));
      if (!outcome) continue;
      const SavedGame& g = *read.game;
      platform::Log().info("{} {} ended before its result was stored; recording it", LevelTypeMethods::GetId(stored.LevelType),
                           stored.Level);
      // AttemptIdx counts from 0, so index 2 means three attempts.
      UpdateResult(Result(stored.LevelType, stored.Level, *outcome, g.TimeMsec, g.AttemptIdx + 1, g.CorrectColors));
    } catch (const std::exception& e) {
      // One game that cannot be checked must not keep the loop from reaching the other results.
      platform::Log().warn("cannot check the saved game of {} {}: {}", LevelTypeMethods::GetId(stored.LevelType),
                           stored.Level, platform::Abbreviate(e.what()));
    }
  }
}

void ResultsManager::Open(fs::path file, bool readOnly) {
  _path = std::move(file);
  _readOnly = readOnly;
  _results.clear();
  ClearIndex();
  _unreadableFilePresent = false;
  _fileMatches = false;
  _staleRecords = 0;
  _loadError.clear();
  _setAsideFile.clear();
  _setAsideTold = false;
  _retry.Clear();
  Load();
}

std::string ResultsManager::GetKey(Level::LevelType levelType, int32_t level) {
  std::string_view name = LevelTypeMethods::EnumName(levelType);
  // Room for the longest int32_t, -2147483648 with 11 characters. to_chars writes no terminator,
  // so the end pointer marks the length. The name Normal12 with level 5 gives "Normal12;5".
  char digits[12];
  auto end = std::to_chars(digits, digits + sizeof digits, level).ptr;
  std::string key;
  key.reserve(name.size() + 1 + static_cast<size_t>(end - digits));
  key.append(name).append(1, ';').append(digits, end);
  return key;
}

std::optional<size_t> ResultsManager::Find(Level::LevelType levelType, int32_t level) const {
  const auto type = static_cast<size_t>(levelType);
  if (type >= _byLevel.size()) return std::nullopt;
  if (level >= 1 && level <= kTableLevels) {
    const std::vector<uint32_t>& table = _byLevel[type];
    const auto i = static_cast<size_t>(level - 1);
    if (i >= table.size() || table[i] == 0) return std::nullopt;
    return table[i] - 1;
  }
  auto it = _outside.find(OutsideKey(type, level));
  if (it == _outside.end()) return std::nullopt;
  return it->second;
}

void ResultsManager::Index(const Result& result, size_t position) {
  const auto type = static_cast<size_t>(result.LevelType);
  if (type >= _byLevel.size()) throw std::out_of_range("level type out of range");
  if (result.Level >= 1 && result.Level <= kTableLevels) {
    std::vector<uint32_t>& table = _byLevel[type];
    const auto i = static_cast<size_t>(result.Level - 1);
    if (i >= table.size()) table.resize(std::max(i + 1, table.size() * 2), 0);
    table[i] = static_cast<uint32_t>(position + 1);
  } else {
    _outside[OutsideKey(type, result.Level)] = position;
  }
}

void ResultsManager::ClearIndex() {
  for (auto& table : _byLevel) std::vector<uint32_t>().swap(table);
  _outside.clear();
}

std::optional<Result> ResultsManager::GetResult(Level::LevelType levelType, int32_t level) const {
  auto at = Find(levelType, level);
  if (!at) return std::nullopt;
  return _results[*at];
}

std::vector<Result> ResultsManager::GetAllResults(Level::LevelType levelType) const {
  std::vector<Result> out;
  for (const Result& r : _results)
    if (r.LevelType == levelType) out.push_back(r);
  std::stable_sort(out.begin(), out.end(), [](const Result& a, const Result& b) { return a.Level < b.Level; });
  return out;
}

void ResultsManager::Add(const Result& result) {
  if (Find(result.LevelType, result.Level)) throw std::logic_error("Already contains result");
  Index(result, _results.size());
  _results.push_back(result);
  Save(&_results.back());
}

void ResultsManager::UpdateResult(const Result& result) {
  auto at = Find(result.LevelType, result.Level);
  if (!at) throw std::logic_error("Doesn't contain result");
  Result& stored = _results[*at];
  if (stored.State != ResultState::Started && result.State == ResultState::Started) {
    platform::Log().warn("{} {} has ended; a started report does not replace its result",
                         LevelTypeMethods::GetId(result.LevelType), result.Level);
    return;
  }
  stored = result;
  ++_staleRecords;
  Save(&stored);
}

bool ResultsManager::EnoughLevelsForAds() const {
  auto finished = std::count_if(_results.begin(), _results.end(),
                                [](const Result& r) { return r.State == ResultState::Finished; });
  // The seventh finished puzzle, counted over all level types, is the first to give true.
  return finished > 6;
}

void ResultsManager::Load() {
  try {
    platform::FileRead read = platform::ReadRegularFile(_path, kMaxFileBytes);
    if (read.missing) return;  // first start: no file until the first Add
    if (!read.text) throw std::runtime_error(read.error);
    // One odd record (a newer version's kind, more counts than this version keeps, a hand
    // edit) costs only itself: it is kept as it stands and written back after the others.
    // A file where nothing reads, and nothing is another version's, is unreadable as a whole.
    std::vector<std::string> odd;
    try {
      // Every record reads (the common case): one pass without a try per record, which the
      // page's WebAssembly pays for dearly.
      _results = ResultsSerializer::Deserialize(*read.text);
    } catch (const std::exception&) {
      _results = ResultsSerializer::DeserializeReadable(*read.text, odd);
      if (_results.empty() && std::none_of(odd.begin(), odd.end(), ResultsSerializer::IsAnotherVersions))
        throw;  // the first record's fault
    }
    if (!odd.empty())
      platform::Log().warn("results file {}: {} record(s) this version cannot read are kept as they stand (first: \"{}\")",
                           _path.string(), odd.size(), platform::Abbreviate(odd.front(), 80));
    // An empty file reads as no record: there is nothing to append to.
    _fileMatches = !_results.empty() || !odd.empty();
    const size_t records = _results.size();
    _kept = std::move(odd);
    // Indexed in place. A repeated key keeps the first record's place and takes the later
    // record's values; the records after it move up.
    size_t kept = 0;
    for (size_t i = 0; i < _results.size(); ++i) {
      if (auto at = Find(_results[i].LevelType, _results[i].Level)) {
        _results[*at] = _results[i];
      } else {
        if (kept != i) _results[kept] = _results[i];
        Index(_results[kept], kept);
        ++kept;
      }
    }
    _results.resize(kept);
    _staleRecords = records - kept;
  } catch (const std::exception& e) {
    _results.clear();
    _kept.clear();
    ClearIndex();
    _unreadableFilePresent = true;
    _loadError = e.what();
    if (_readOnly) return;
    // One line says all: what was wrong and where the file is kept.
    if (auto aside = platform::MoveAside(_path)) {
      _unreadableFilePresent = false;
      _setAsideFile = *aside;
      platform::Log().error("results file {} is unreadable ({}); kept as {}, the store starts empty", _path.string(),
                            platform::Abbreviate(e.what()), aside->filename().string());
    } else {
      platform::Log().error(
          "results file {} is unreadable ({}) and cannot move it aside; the store starts empty and will not overwrite it",
          _path.string(), platform::Abbreviate(e.what()));
    }
  }
}

// Hands the path out once; later calls get nullopt until Open resets the state.
std::optional<fs::path> ResultsManager::TakeUntoldSetAsideFile() {
  if (_setAsideFile.empty() || _setAsideTold) return std::nullopt;
  _setAsideTold = true;
  return _setAsideFile;
}

bool ResultsManager::SetAsideUnreadable() {
  if (!_unreadableFilePresent) return true;
  if (auto aside = platform::MoveAside(_path)) {
    platform::Log().error("the unreadable results file is kept as {}", aside->string());
    _unreadableFilePresent = false;
    _setAsideFile = *aside;
    return true;
  }
  platform::Log().error("cannot move the unreadable results file {} aside; it will not be overwritten",
                        _path.string());
  return false;
}

void ResultsManager::MergeIn(const std::vector<Result>& merged) {
  if (_readOnly) throw std::logic_error(fmt::format("{} is open read-only", _path.string()));
  for (const Result& r : merged) {
    if (auto at = Find(r.LevelType, r.Level)) {
      _results[*at] = r;
    } else {
      Index(r, _results.size());
      _results.push_back(r);
    }
  }
  Compact();
}

void ResultsManager::Compact() {
  if (_readOnly) throw std::logic_error(fmt::format("{} is open read-only", _path.string()));
  _fileMatches = false;
  Save();
}

void ResultsManager::Save(const Result* changed) {
  if (_readOnly) throw std::logic_error(fmt::format("{} is open read-only", _path.string()));
  std::optional<std::string> error;
  if (!SetAsideUnreadable()) {
    error = "an unreadable file stands there and cannot be moved aside";
  } else if (changed && _fileMatches && !_retry.pending() && _staleRecords < CompactionThreshold()) {
    // Trailing spaces are part of the last field, so they may fill a page (AppendToFile).
    std::string record = ";" + ResultsSerializer::Serialize(std::span<const Result>(changed, 1));
    error = platform::AppendToFile(_path, record, ' ');
  } else {
    error = platform::WriteFileAtomically(_path, WithKept(ResultsSerializer::Serialize(_results)));
    if (!error) _staleRecords = 0;
  }
  // After a failed write the file's content is not known to match: the next write is whole.
  _fileMatches = !error;
  _retry.Record(error, _path.string());
}

std::string ResultsManager::WithKept(std::string text) const {
  for (const std::string& record : _kept) {
    if (!text.empty()) text += ';';
    text += record;
  }
  return text;
}

}  // namespace Game::Results
