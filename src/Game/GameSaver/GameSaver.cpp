// GameSaver.cpp: the saved game between the board and its file.
#include "Game/GameSaver/GameSaver.h"

#include <cassert>
#include <stdexcept>

#include <fmt/format.h>

#include "Game/GameSaver/SavedGameFiles.h"
#include "platform/DataDirectory.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Game::GameSaver {

void GameSaver::Awake() {
  if (auto* dir = runtime().TryService<platform::DataDirectory>()) _directory = dir->path;
}

std::filesystem::path GameSaver::GetFilePath(Level::LevelType levelType) const {
  return SavedGameFiles::GetFilePath(_directory, levelType);
}

void GameSaver::Save(Level::LevelType levelType, int32_t levelNumber, SavedGame game) {
  game.Level = levelNumber;
  auto file = GetFilePath(levelType);
  if (auto error = SavedGameFiles::Write(file, game))
    throw std::runtime_error(fmt::format("cannot save the game to {}: {}", file.string(), *error));
}

std::optional<SavedGame> GameSaver::LoadSavedGameFile(Level::LevelType levelType) const {
  auto file = GetFilePath(levelType);
  SavedGameRead read = SavedGameFiles::Read(file, levelType);
  if (!read.game && !read.missing)
    platform::Log().error("saved game {} is not used: {}", file.string(), platform::Abbreviate(read.problem));
  return std::move(read.game);
}

bool GameSaver::LoadGame(Level::LevelType levelType, int32_t levelNumber) {
  assert(board && "GameSaver needs the scene's board");
  std::optional<SavedGame> game = LoadSavedGameFile(levelType);
  if (!game || game->Level != levelNumber) return false;
  board->LoadSavedGame(*game);
  return true;
}

bool GameSaver::Delete(Level::LevelType levelType) {
  auto file = GetFilePath(levelType);
  if (SavedGameFiles::Delete(file)) return true;
  platform::Log().error("cannot remove the saved game {}", file.string());
  return false;
}

}  // namespace Game::GameSaver
