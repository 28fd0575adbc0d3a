// Result.h: the stored outcome of one puzzle (one level type, one level number).
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Level/LevelType.h"
#include "Game/Results/CorrectCounts.h"
#include "Game/Results/ResultState.h"

namespace Game::Results {

struct Result {
  // Member names follow the record's field names, so the types are written in full.
  ::Game::Level::LevelType LevelType = ::Game::Level::LevelType::Tutorial8;
  int32_t Level = 0;  // day number, from 1
  ResultState State = ResultState::Started;
  int32_t TimeMsec = 0;                 // accumulated placement time at the last report
  int32_t Attempts = 0;                 // evaluated attempts
  CorrectCounts CorrectColors;         // one count per evaluated attempt; {0} in a new result
  bool PerfectWin = false;             // never stored in the file

  Result() = default;
  Result(::Game::Level::LevelType type, int32_t level, ResultState state, int32_t timeMsec, int32_t attempts,
         CorrectCounts correctColors)
      : LevelType(type),
        Level(level),
        State(state),
        TimeMsec(timeMsec),
        Attempts(attempts),
        CorrectColors(correctColors) {}

  bool operator==(const Result&) const = default;
};

}  // namespace Game::Results
