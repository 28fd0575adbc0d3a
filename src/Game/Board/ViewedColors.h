// ViewedColors.h: a level's colours as this player's colour-vision help shows them.
#pragma once

#include <vector>

#include "platform/Math.h"

namespace Game::Board {

// The colours unchanged unless the view settings ask for help (and exist).
std::vector<platform::Color> ViewedColors(const std::vector<platform::Color>& levelColors);

}  // namespace Game::Board
