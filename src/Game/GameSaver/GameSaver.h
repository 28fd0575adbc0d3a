// GameSaver.h: saves the board of the puzzle in play and restores it when it is opened again.
#pragma once

#include <filesystem>
#include <optional>

#include "Game/GameSaver/SavedGame.h"
#include "Game/GameSaver/SavedGameBoard.h"
#include "Game/Level/LevelType.h"
#include "platform/Component.h"

namespace Game::GameSaver {

// A component of the game scene. One file per level type in the data directory; each save
// replaces it atomically. A file that cannot be read, parsed or used by the board is logged and
// treated as no saved game.
class GameSaver : public platform::Component {
 public:
  SavedGameBoard* board = nullptr;  // the scene's board, restored by LoadGame; set when the scene is built

  // Writes `game`, the board as it stands, as the saved game of `levelNumber` of `levelType`;
  // throws std::runtime_error when the file cannot be written.
  void Save(Level::LevelType levelType, int32_t levelNumber, SavedGame game);
  // Applies the saved game of `levelType` to the board if it belongs to `levelNumber`.
  bool LoadGame(Level::LevelType levelType, int32_t levelNumber);
  // Removes the saved game of `levelType`; false (and a logged error) if it could not be removed.
  bool Delete(Level::LevelType levelType);

  std::optional<SavedGame> LoadSavedGameFile(Level::LevelType levelType) const;
  std::filesystem::path GetFilePath(Level::LevelType levelType) const;
  // Awake takes the data directory service; tests may point it elsewhere.
  void SetDirectory(std::filesystem::path directory) { _directory = std::move(directory); }

 protected:
  void Awake() override;

 private:
  std::filesystem::path _directory;
};

}  // namespace Game::GameSaver
