// ColorScheme.h: the colour scheme and its records, set in the start scene.
#pragma once

#include "platform/Math.h"

namespace Engine::Colors {

// State of today's puzzle on a level button.
struct LevelButtonColors {
  platform::Color unfinished;  // no result yet, or started
  platform::Color finished;
  platform::Color lost;
};

// Carried for the board's buttons; the settings dialog shows its chosen choices as enabled.
struct BoardButtonColors {
  platform::Color enabledBackground;
  platform::Color enabledLabel;
  platform::Color disabledBackground;
  platform::Color disabledLabel;
};

// Carried for the tiles' backgrounds; nothing reads them yet.
struct TileBackgroundColors {
  platform::Color emptyCell;
  platform::Color normal;
  platform::Color wrong;
  platform::Color elsewhere;
  platform::Color correct;
};

// The bars of the statistics distribution.
struct StatisticsColors {
  platform::Color barLast;  // the row of the latest game
  platform::Color bar;
};

struct ColorScheme {
  LevelButtonColors levelButton;
  BoardButtonColors boardButton;
  TileBackgroundColors tileBackground;
  StatisticsColors statistics;
};

}  // namespace Engine::Colors
