// Flags.cpp: the start-up options' value checks.
#include "app/Flags.h"

#include <cstdio>
#include <exception>

#include "Game/Level/LevelTypeMethods.h"

namespace app {

// An empty result means the URL is accepted; any other text is the reason to show.
std::string CheckBaseUrl(const std::string& url) {
  if (url.empty() || url.starts_with("http://") || url.starts_with("https://")) return "";
  return "must start with http:// or https:// (or be empty)";
}

// Fills error only when it returns nullopt. Without a colon the whole text is the id and
// levelNumber keeps its default.
std::optional<scenes::GameScenePuzzle> ParseGamePuzzle(const std::string& text, std::string& error) {
  scenes::GameScenePuzzle puzzle;
  const auto colon = text.find(':');
  try {
    puzzle.levelType = Game::Level::LevelTypeMethods::FromId(text.substr(0, colon));
  } catch (const std::exception&) {
    error = "unknown level type id \"" + text.substr(0, colon) + "\" (tut8, n12, n15, n18, t12, t15, t18)";
    return std::nullopt;
  }
  if (colon != std::string::npos) {
    int level = 0;
    char extra = 0;
    // One conversion exactly: "45" passes, while "45x" converts two and an empty number none.
    if (std::sscanf(text.c_str() + colon + 1, "%d%c", &level, &extra) != 1 || level < 1) {
      error = "the level must be a whole number from 1";
      return std::nullopt;
    }
    puzzle.levelNumber = level;
  }
  return puzzle;
}

// The last %c must stay unread, so "720x1280p" is refused. Width and height may be overwritten
// even when the result is false.
bool ParseSize(const std::string& s, int& w, int& h) {
  char x = 0, extra = 0;
  return std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 && (x == 'x' || x == 'X') && w >= 64 &&
         h >= 64 && w <= 8192 && h <= 8192;
}

// Four numbers and nothing after them; rect may be partly written on failure.
bool ParseRect(const std::string& s, platform::Rect& r) {
  char extra = 0;
  return std::sscanf(s.c_str(), "%f,%f,%f,%f%c", &r.x, &r.y, &r.width, &r.height, &extra) == 4 && r.width > 0 &&
         r.height > 0;
}

}  // namespace app
