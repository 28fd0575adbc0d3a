// HeaderLine.cpp: the clock and the last count under the attempt counter.
#include "Game/HeaderLine.h"

#include "Game/Board/Board.h"
#include "Game/GameController.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Utils/TimeMsecFormat.h"

namespace Game {

std::string HeaderLine::Format(bool timed, int32_t timeMsec, std::span<const int32_t> correctColors) {
  std::string line = timed ? Utils::TimeMsecFormat::Format(timeMsec) : "";
  if (!correctColors.empty()) {
    if (!line.empty()) line += " \u00b7 ";
    line += "last: " + std::to_string(correctColors.back()) + " right";
  }
  return line;
}

void HeaderLine::Update() {
  if (!board || !label || board->colorCount() == 0) return;
  const bool timed = gameController && Level::LevelTypeMethods::IsTime(gameController->levelType());
  // The clock counts exactly what the board counts: it stands still between offers.
  label->text = Format(timed, board->RunningTimeMsec(), board->shownCorrectColors());
}

}  // namespace Game
