// Flags.h: checking the values of the game's start-up options, shared by every front end.
#pragma once

#include <optional>
#include <string>

#include "platform/Math.h"
#include "scenes/GameScene.h"

namespace app {

// A base URL for the paths the clients add themselves: "" when it is http(s) or empty, else why not.
std::string CheckBaseUrl(const std::string& url);

// "n12" or "n12:45": a level type id and an optional level number from 1.
std::optional<scenes::GameScenePuzzle> ParseGamePuzzle(const std::string& text, std::string& error);

// "WxH", each between 64 and 8192.
bool ParseSize(const std::string& text, int& width, int& height);

// "X,Y,W,H" with a positive width and height.
bool ParseRect(const std::string& text, platform::Rect& rect);

}  // namespace app
