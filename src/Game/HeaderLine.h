// HeaderLine.h: the header's third line: the running clock of a timed puzzle and the count of
// the last judged attempt, so that it stays readable through the next one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace Game {

namespace Board {
class Board;
}
class GameController;

class HeaderLine : public platform::Component {
 public:
  // Set in the scene.
  Board::Board* board = nullptr;
  GameController* gameController = nullptr;  // tells whether the puzzle is timed
  platform::Text* label = nullptr;

  // "01:23.4 · last: 8 right": the clock only for a timed puzzle, the count once an attempt
  // has been judged; empty for a normal puzzle's first attempt.
  static std::string Format(bool timed, int32_t timeMsec, std::span<const int32_t> correctColors);

 protected:
  void Update() override;
};

}  // namespace Game
