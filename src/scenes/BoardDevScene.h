// BoardDevScene.h: a development scene that lays out today's 12-colour puzzle on a board, to
// play it in the window and drive it through the automation interface. The game scene will
// take its place.
#pragma once

#include "platform/Runtime.h"

namespace scenes {

inline constexpr const char* kBoardDevScene = "board-dev";

void RegisterBoardDev(platform::Runtime& runtime);

}  // namespace scenes
