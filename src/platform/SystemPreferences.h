// SystemPreferences.h: what the desktop or the browser says about the player's look and motion.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

// What the desktop or the browser says the player prefers; nullopt where it says nothing.
struct SystemPreferences {
  std::optional<bool> dark;
  std::optional<bool> reducedMotion;
};

// A comma-separated list of "dark", "light", "reduced-motion" and "full-motion" (as a browser's
// media queries report them); nullopt for any other word.
std::optional<SystemPreferences> ParseSystemPreferences(std::string_view list);
// What this desktop says: SDL 2 has no query for it, so GTK's theme variable (":dark") speaks.
SystemPreferences DesktopPreferences();

}  // namespace platform
