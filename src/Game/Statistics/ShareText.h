// ShareText.h: the plain-text summary of a result that the player can share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Game/Level/LevelType.h"
#include "Game/Results/Result.h"

namespace Game::Statistics {

class ShareText {
 public:
  // "#tintorix - day 123 - 12 colors - 3/4:\n\n5  |  9  |  12\n\n<webAddress>"; a time level
  // shows its time instead of the attempts and counts. `webAddress` is the game's home page
  // (build setting kGameUrl).
  static std::string GetShareText(Level::LevelType levelType, int32_t levelNumber, const Results::Result& result,
                                  std::string_view webAddress);
};

}  // namespace Game::Statistics
