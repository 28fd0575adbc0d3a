// ViewedColors.h: a level's colours as this player's colour-vision help shows them.
#pragma once

#include <vector>

#include "Engine/ViewSettings.h"
#include "platform/Math.h"

namespace Game::Board {

// The colours unchanged unless the player asked for help.
std::vector<platform::Color> ViewedColors(const std::vector<platform::Color>& levelColors, Engine::ColorVision vision);

}  // namespace Game::Board
