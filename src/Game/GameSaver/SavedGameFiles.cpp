// SavedGameFiles.cpp: file operations on saved games.
#include "Game/GameSaver/SavedGameFiles.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "Game/GameSaver/SavedGameSerializer.h"
#include "Game/Level/LevelTypeMethods.h"
#include "platform/AtomicFile.h"

namespace Game::GameSaver {
namespace fs = std::filesystem;

fs::path SavedGameFiles::GetFilePath(const fs::path& directory, Level::LevelType levelType) {
  std::string name(Level::LevelTypeMethods::FileName(levelType));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return directory / ("gamesave-" + name + ".json");
}

std::optional<std::string> SavedGameFiles::Write(const fs::path& file, const SavedGame& savedGame) {
  std::string text;
  try {
    text = SavedGameSerializer::Serialize(savedGame);
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return platform::WriteFileAtomically(file, text);
}

SavedGameRead SavedGameFiles::Read(const fs::path& file, Level::LevelType levelType) {
  SavedGameRead read;
  // A saved board is a few kilobytes; a huge file is not one, and parsing it would hold up
  // the frame and take memory many times its size.
  platform::FileRead bytes = platform::ReadRegularFile(file, kMaxFileBytes);
  if (bytes.missing) {
    read.missing = true;
    return read;
  }
  if (!bytes.text) {
    read.problem = bytes.error;
    return read;
  }
  const std::string* text = &*bytes.text;
  try {
    SavedGame game = SavedGameSerializer::Deserialize(*text);
    if (auto why = SavedGameSerializer::Validate(game, levelType)) {
      read.problem = *why;
      return read;
    }
    read.game = std::move(game);
  } catch (const std::exception& e) {
    read.problem = e.what();
  }
  return read;
}

}  // namespace Game::GameSaver
