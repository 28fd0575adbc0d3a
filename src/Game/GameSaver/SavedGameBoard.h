// SavedGameBoard.h: what the saved-game store needs from the board (the board implements it).
#pragma once

#include "Game/GameSaver/SavedGame.h"

namespace Game::GameSaver {

class SavedGameBoard {
 public:
  virtual ~SavedGameBoard() = default;
  // The board as it stands: attemptIdx, placementIdx, timeMsec, correctColors, and one
  // SavedTile (colour number, side, row, placed) per tile of GetTiles(), in that order. Level
  // is filled in by GameSaver.
  virtual SavedGame CaptureSavedGame() const = 0;
  // Rebuilds counters, time and tiles. GameSaver only passes a game that matches the board's
  // level number and passed SavedGameSerializer::Validate for its level type, so every colour
  // number, row and index in it is safe to use.
  virtual void LoadSavedGame(const SavedGame& savedGame) = 0;
};

}  // namespace Game::GameSaver
