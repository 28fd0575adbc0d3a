// SavedGameBoard.h: what the saved-game store needs from the board (the board implements it).
#pragma once

#include "Game/GameSaver/SavedGame.h"

namespace Game::GameSaver {

// The board hands its saved game over itself, in its save report; the store only restores.
class SavedGameBoard {
 public:
  virtual ~SavedGameBoard() = default;
  // Rebuilds counters, time and tiles. GameSaver only passes a game that matches the board's
  // level number and passed SavedGameSerializer::Validate for its level type, so every colour
  // number, row and index in it is safe to use.
  virtual void LoadSavedGame(const SavedGame& savedGame) = 0;
};

}  // namespace Game::GameSaver
