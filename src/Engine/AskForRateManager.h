// AskForRateManager.h: when to ask the player for a store rating.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Time.h"

namespace platform {
class Prefs;
}
namespace Engine {

class PrefsManager;

// Never answered: asked from the fifth start on. "Ask again": asked on a start more than three
// whole days later. Yes or no: never again. At most once per run.
class AskForRateManager {
 public:
  static constexpr const char* kAskAgainKey = "rate_ask_again";
  static constexpr const char* kAskedTimeKey = "rate_asked_time";

  // The clock is taken from the current runtime's DeviceClock service when it is needed.
  AskForRateManager(PrefsManager& prefsManager, platform::Prefs& prefs);

  bool CanAskForRate() const;
  void AskedForRate(bool askAgain);
  void DontAskAgainInThisSession() { _canAskInThisSession = false; }

  // Whole days since the stored answer, fraction dropped; 2147483647 when never answered or
  // when the stored value cannot be read.
  int32_t DaysSinceLastAnswer() const;

  // The stored form of a UTC time: the decimal text of 100 ns ticks since 0001-01-01 UTC with
  // bit 62 set as the UTC mark. Parsing gives nothing for any other text.
  static std::string FormatUtcTicks(platform::UtcTime time);
  static std::optional<platform::UtcTime> ParseUtcTicks(const std::string& text);

 private:
  static platform::UtcTime NowUtc();

  PrefsManager& _prefsManager;
  platform::Prefs& _prefs;
  bool _canAskInThisSession = true;
};

}  // namespace Engine
