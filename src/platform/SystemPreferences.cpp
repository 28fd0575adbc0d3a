// SystemPreferences.cpp: the --prefers list and the desktop's own word.
#include "platform/SystemPreferences.h"

#include <cstdlib>

namespace platform {

// Reads preferences from a word list or from the environment, leaving unmentioned ones unset. A
// later word overrides an earlier one, so "dark,light" gives light; an empty list or a trailing
// comma yields an empty word and fails.
std::optional<SystemPreferences> ParseSystemPreferences(std::string_view list) {
  SystemPreferences p;
  for (size_t start = 0;;) {
    const size_t comma = list.find(',', start);
    const std::string_view word = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (word == "dark" || word == "light")
      p.dark = word == "dark";
    else if (word == "reduced-motion" || word == "full-motion")
      p.reducedMotion = word == "reduced-motion";
    else
      return std::nullopt;
    if (comma == std::string_view::npos) return p;
    start = comma + 1;
  }
}

SystemPreferences DesktopPreferences() {
  SystemPreferences p;
  // A set variable without the suffix gives false, not nullopt.
  if (const char* gtk = std::getenv("GTK_THEME")) p.dark = std::string_view(gtk).ends_with(":dark");
  return p;
}

}  // namespace platform
