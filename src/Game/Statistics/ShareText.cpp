// ShareText.cpp: building the share text.
#include "Game/Statistics/ShareText.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Game/Results/LevelTypeNames.h"
#include "Game/Utils/TimeMsecFormat.h"

namespace Game::Statistics {
using Results::LevelTypeNames;

std::string ShareText::GetShareText(Level::LevelType levelType, int32_t levelNumber, const Results::Result& result,
                                    std::string_view webAddress) {
  const bool isTime = LevelTypeNames::IsTime(levelType);
  std::string text = fmt::format("#tintorix - day {} - {}", levelNumber, LevelTypeNames::GetLabel(levelType));
  if (!isTime) text += fmt::format(" - {}/4", result.Attempts);
  text += ":\n\n";
  if (isTime)
    text += Utils::TimeMsecFormat::Format(result.TimeMsec);
  else
    text += fmt::format("{}", fmt::join(result.CorrectColors, "  |  "));
  text += "\n\n";
  text += webAddress;
  return text;
}

}  // namespace Game::Statistics
