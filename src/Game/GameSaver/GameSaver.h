// GameSaver.h: saves the board of the puzzle in play and restores it when it is opened again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Game/GameSaver/SavedGame.h"
#include "Game/Level/LevelData.h"
#include "Game/Level/LevelType.h"
#include "platform/Component.h"
#include "platform/WriteRetry.h"

namespace Game::GameSaver {

// The saved game of a puzzle being opened: one the board can go on from, or none; setAside when
// the file could not be used and was moved aside (kept, never overwritten).
struct SavedGameLookup {
  std::optional<SavedGame> game;
  bool setAside = false;
};

// A component of the game scene. One file per level type in the data directory; each save
// replaces it atomically. The one way back is Find: a file that cannot be read, parsed or used
// by the board is logged and treated as no saved game. A save that cannot be written (a full disk) is kept and written
// again every second (WriteRetry) until it is, or a newer save takes its place.
class GameSaver : public platform::Component {
 public:
  // Writes `game`, the board as it stands, as the saved game of `levelNumber` of `levelType`.
  // False (logged) when the file could not be written: the save is then kept and retried on
  // later frames.
  bool Save(Level::LevelType levelType, int32_t levelNumber, SavedGame game);
  // A save still waits to be written, and why the last try failed.
  bool writePending() const { return _pending.has_value(); }
  const std::string& writeError() const { return _retry.error(); }
  // The saved game of `levelNumber`, checked as a whole against its level. A file that cannot be
  // read, or that holds this level but not a board the game could have saved, is moved aside;
  // one of another level (an earlier day) is left for the next save to replace.
  SavedGameLookup Find(Level::LevelType levelType, int32_t levelNumber, const Level::LevelData& level);

  std::optional<SavedGame> LoadSavedGameFile(Level::LevelType levelType) const;
  std::filesystem::path GetFilePath(Level::LevelType levelType) const;
  // Awake takes the data directory service; tests may point it elsewhere.
  void SetDirectory(std::filesystem::path directory) { _directory = std::move(directory); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct PendingSave {
    std::filesystem::path file;
    SavedGame game;
  };
  bool Write(const PendingSave& save);

  std::filesystem::path _directory;
  std::optional<PendingSave> _pending;
  std::optional<PendingSave> _written;  // the last save written, while a store beyond may still refuse it
  platform::WriteRetry _retry;
};

}  // namespace Game::GameSaver
