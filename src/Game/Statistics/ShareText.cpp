// ShareText.cpp: building the share text.
#include "Game/Statistics/ShareText.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Game/Level/LevelTypeMethods.h"
#include "Game/Utils/TimeMsecFormat.h"

namespace Game::Statistics {
using Level::LevelTypeMethods;

// Assembles the text front to back: heading, result, then address, with blank lines between. The
// level type alone picks between time and attempts with colour counts. The result's State isn't
// checked here, so the caller decides which results may be shared.
std::string ShareText::GetShareText(Level::LevelType levelType, int32_t levelNumber, const Results::Result& result,
                                    std::string_view webAddress) {
  const bool isTime = LevelTypeMethods::IsTime(levelType);
  std::string text = fmt::format("#tintorix - day {} - {}", levelNumber, LevelTypeMethods::GetLabel(levelType));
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
