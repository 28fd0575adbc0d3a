// ViewedColors.cpp: the view settings' colour vision applied to one level.
#include "Game/Board/ViewedColors.h"

#include "Game/Level/ColorVisionHelp.h"
#include "Game/Level/PackRules.h"

namespace Game::Board {

// Sends a level's colours through the colour-vision help as 8-bit values and back to floats; a
// vision that is neither Normal nor RedGreen is handled as BlueYellow.
std::vector<platform::Color> ViewedColors(const std::vector<platform::Color>& levelColors, Engine::ColorVision vision) {
  using Level::ColorVisionHelp::Help;
  if (vision == Engine::ColorVision::Normal) return levelColors;
  std::vector<Level::ColorMath::Rgb8> bytes;
  for (const platform::Color& c : levelColors) bytes.push_back(Level::PackRules::ToRgb8(c));
  const auto shown =
      Level::ColorVisionHelp::Show(bytes, vision == Engine::ColorVision::RedGreen ? Help::RedGreen : Help::BlueYellow);
  std::vector<platform::Color> out;
  // Bytes return to the 0 to 1 range, so 51 becomes 0.2, and alpha is 1 whatever the level's
  // colour had.
  for (const auto& c : shown) out.push_back(platform::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1});
  return out;
}

}  // namespace Game::Board
