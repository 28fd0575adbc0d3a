// GameSaver.cpp: the saved game between the board and its file.
#include "Game/GameSaver/GameSaver.h"

#include <stdexcept>

#include <fmt/format.h>

#include "Game/GameSaver/SavedGameCheck.h"
#include "Game/GameSaver/SavedGameFiles.h"
#include "platform/AtomicFile.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Game::GameSaver {

// Keeps one saved board per level type on disk, and at most one failed write in memory. Save
// writes at once; if that fails the game waits in _pending, Update writes it again when _retry
// says it is due, and OnDestroy makes the last try. LoadGame passes a read game to the board,
// while Find also checks it against its level and sets an unusable file aside. Every path starts
// from _directory, so Awake or SetDirectory has to come first.
void GameSaver::Awake() {
  if (auto* dir = runtime().TryService<platform::DataDirectory>()) _directory = dir->path;
}

std::filesystem::path GameSaver::GetFilePath(Level::LevelType levelType) const {
  return SavedGameFiles::GetFilePath(_directory, levelType);
}

bool GameSaver::Save(Level::LevelType levelType, int32_t levelNumber, SavedGame game) {
  game.Level = levelNumber;
  PendingSave save{GetFilePath(levelType), std::move(game)};
  // A newer board replaces a save still waiting: only the latest is worth writing.
  _pending.reset();
  if (Write(save)) {
    _written = std::move(save);
    return true;
  }
  _written.reset();
  _pending = std::move(save);
  return false;
}

bool GameSaver::Write(const PendingSave& save) {
  return _retry.Record(SavedGameFiles::Write(save.file, save.game), "the saved game " + save.file.string());
}

void GameSaver::Update() {
  if (_pending) {
    if (_retry.Due(runtime().time().unscaledDeltaTime) && Write(*_pending)) {
      _written = std::move(_pending);
      _pending.reset();
    }
    return;
  }
  // The page's store refused the last save after its write returned: told, and written again.
  if (!_written) return;
  if (auto trouble = _retry.LateTrouble(_written->file)) {
    _retry.Record(trouble, "the saved game " + _written->file.string());
    _pending = std::move(_written);
    _written.reset();
  }
}

void GameSaver::OnDestroy() {
  // Leaving the puzzle: one last try; what cannot be written now is lost with the scene.
  if (_pending && !Write(*_pending)) platform::Log().error("the saved game {} is lost: {}", _pending->file.string(), _retry.error());
  _pending.reset();
}

std::optional<SavedGame> GameSaver::LoadSavedGameFile(Level::LevelType levelType) const {
  auto file = GetFilePath(levelType);
  SavedGameRead read = SavedGameFiles::Read(file, levelType);
  // A missing file is the normal first start and stays out of the log.
  if (!read.game && !read.missing)
    platform::Log().error("saved game {} is not used: {}", file.string(), platform::Abbreviate(read.problem));
  return std::move(read.game);
}

SavedGameLookup GameSaver::Find(Level::LevelType levelType, int32_t levelNumber, const Level::LevelData& level) {
  SavedGameLookup lookup;
  const auto file = GetFilePath(levelType);
  SavedGameRead read = SavedGameFiles::Read(file, levelType);
  // The level number is compared before the board is checked: a board of another level could fail
  // against this level's locked colors and be moved aside for no reason.
  if (read.missing || (read.game && read.game->Level != levelNumber)) return lookup;
  std::string problem = read.problem;
  if (read.game) {
    auto why = SavedGameCheck::Check(*read.game, level);
    if (!why) {
      lookup.game = std::move(read.game);
      return lookup;
    }
    problem = *why;
  }
  // Set aside before the first save of the puzzle would overwrite it.
  const auto aside = platform::MoveAside(file);
  lookup.setAside = aside.has_value();
  platform::Log().error("saved game {} is not used ({}); {}", file.string(), platform::Abbreviate(problem),
                        aside ? "kept as " + aside->filename().string() : std::string("it could not be moved aside"));
  return lookup;
}

}  // namespace Game::GameSaver
