// BoardHeader.h: the header's buttons as the board sees them (the scene's header implements it).
#pragma once

namespace Game::Board {

// The board turns the header's buttons off when a game ends; the game controller turns them
// on again after the statistics have opened.
class BoardHeader {
 public:
  virtual ~BoardHeader() = default;
  virtual void DisableButtons() = 0;
};

}  // namespace Game::Board
