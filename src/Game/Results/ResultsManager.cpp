// ResultsManager.cpp: loading, saving and querying the results store.
#include "Game/Results/ResultsManager.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

#include "Game/Level/LevelTypeMethods.h"
#include "Game/Results/ResultsSerializer.h"
#include "platform/AtomicFile.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Game::Results {
using Level::LevelTypeMethods;
namespace fs = std::filesystem;

ResultsManager* ResultsManager::Get() {
  return platform::Runtime::Current().FindComponent<ResultsManager>(kObjectName);
}

void ResultsManager::Awake() { Open(runtime().Service<platform::DataDirectory>().path / kFileName); }

void ResultsManager::Open(fs::path file, bool readOnly) {
  _path = std::move(file);
  _readOnly = readOnly;
  _results.clear();
  _index.clear();
  _unreadableFilePresent = false;
  _loadError.clear();
  Load();
}

std::string ResultsManager::GetKey(Level::LevelType levelType, int32_t level) {
  std::string_view name = LevelTypeMethods::EnumName(levelType);
  char digits[12];
  auto end = std::to_chars(digits, digits + sizeof digits, level).ptr;
  std::string key;
  key.reserve(name.size() + 1 + static_cast<size_t>(end - digits));
  key.append(name).append(1, ';').append(digits, end);
  return key;
}

std::optional<Result> ResultsManager::GetResult(Level::LevelType levelType, int32_t level) const {
  auto it = _index.find(GetKey(levelType, level));
  if (it == _index.end()) return std::nullopt;
  return _results[it->second];
}

std::vector<Result> ResultsManager::GetAllResults(Level::LevelType levelType) const {
  std::vector<Result> out;
  for (const Result& r : _results)
    if (r.LevelType == levelType) out.push_back(r);
  std::stable_sort(out.begin(), out.end(), [](const Result& a, const Result& b) { return a.Level < b.Level; });
  return out;
}

void ResultsManager::Add(const Result& result) {
  std::string key = GetKey(result);
  if (_index.contains(key)) throw std::logic_error("Already contains result");
  _index.emplace(std::move(key), _results.size());
  _results.push_back(result);
  Save();
}

void ResultsManager::UpdateResult(const Result& result) {
  auto it = _index.find(GetKey(result));
  if (it == _index.end()) throw std::logic_error("Doesn't contain result");
  _results[it->second] = result;
  Save();
}

bool ResultsManager::EnoughLevelsForAds() const {
  auto finished = std::count_if(_results.begin(), _results.end(),
                                [](const Result& r) { return r.State == ResultState::Finished; });
  return finished > 6;
}

void ResultsManager::Load() {
  std::error_code ec;
  if (!fs::exists(_path, ec) && !ec) return;  // first start: no file until the first Add
  try {
    auto text = platform::ReadWholeFile(_path);
    if (!text) throw std::runtime_error("the file cannot be read");
    std::vector<Result> loaded = ResultsSerializer::Deserialize(*text);
    _results.reserve(loaded.size());
    _index.reserve(loaded.size());
    for (Result& r : loaded) {
      // A repeated key keeps the first record's place and takes the later record's values.
      auto [it, inserted] = _index.try_emplace(GetKey(r), _results.size());
      if (inserted)
        _results.push_back(std::move(r));
      else
        _results[it->second] = std::move(r);
    }
  } catch (const std::exception& e) {
    _results.clear();
    _index.clear();
    _unreadableFilePresent = true;
    _loadError = e.what();
    if (_readOnly) return;
    // One line says all: what was wrong and where the file is kept.
    if (auto aside = platform::MoveAside(_path)) {
      _unreadableFilePresent = false;
      platform::Log().error("results file {} is unreadable ({}); kept as {}, the store starts empty", _path.string(),
                            platform::Abbreviate(e.what()), aside->filename().string());
    } else {
      platform::Log().error(
          "results file {} is unreadable ({}) and cannot move it aside; the store starts empty and will not overwrite it",
          _path.string(), platform::Abbreviate(e.what()));
    }
  }
}

bool ResultsManager::SetAsideUnreadable() {
  if (!_unreadableFilePresent) return true;
  if (auto aside = platform::MoveAside(_path)) {
    platform::Log().error("the unreadable results file is kept as {}", aside->string());
    _unreadableFilePresent = false;
    return true;
  }
  platform::Log().error("cannot move the unreadable results file {} aside; it will not be overwritten",
                        _path.string());
  return false;
}

void ResultsManager::Save() {
  if (_readOnly) throw std::logic_error(fmt::format("{} is open read-only", _path.string()));
  if (!SetAsideUnreadable())
    throw std::runtime_error(
        fmt::format("not writing {}: an unreadable file stands there and cannot be moved aside", _path.string()));
  if (auto error = platform::WriteFileAtomically(_path, ResultsSerializer::Serialize(_results)))
    throw std::runtime_error(fmt::format("cannot write {}: {}", _path.string(), *error));
}

}  // namespace Game::Results
