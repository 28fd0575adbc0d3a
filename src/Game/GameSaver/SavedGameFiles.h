// SavedGameFiles.h: the saved-game file of each level type: path, atomic write, checked read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "Game/GameSaver/SavedGame.h"
#include "Game/Level/LevelType.h"

namespace Game::GameSaver {

// What reading a saved-game file gave: a game that a board of the level type can take, or
// the reason there is none.
struct SavedGameRead {
  std::optional<SavedGame> game;
  bool missing = false;  // no file: the ordinary first start, not a problem
  std::string problem;   // why an existing file gives no game
};

class SavedGameFiles {
 public:
  // Far above the largest board (18 colours, two columns); a bigger file is refused unread.
  static constexpr uintmax_t kMaxFileBytes = 1u << 20;
  // "<directory>/gamesave-normal12.json".
  static std::filesystem::path GetFilePath(const std::filesystem::path& directory, Level::LevelType levelType);
  // Replaces the file atomically; an error message on failure.
  static std::optional<std::string> Write(const std::filesystem::path& file, const SavedGame& savedGame);
  // Reads, parses and validates the file against the level type; never throws.
  static SavedGameRead Read(const std::filesystem::path& file, Level::LevelType levelType);
};

}  // namespace Game::GameSaver
