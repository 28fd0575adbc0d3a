// AskForRateManager.cpp: the rating rule and the stored time of the last answer.
#include "Engine/AskForRateManager.h"

#include <charconv>
#include <chrono>
#include <limits>

#include "Engine/PrefsManager.h"
#include "platform/BuildSettings.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"

namespace Engine {

namespace {
constexpr int kMinTimesRun = 4;           // asked from the start after this many
constexpr int32_t kMinDaysSinceAnswer = 3;
constexpr int32_t kNeverAnswered = std::numeric_limits<int32_t>::max();

constexpr int64_t kUtcMark = int64_t{1} << 62;
constexpr int64_t kKindMask = int64_t{3} << 62;
// Ticks from 0001-01-01 to 1970-01-01 (719162 days).
constexpr int64_t kEpochTicks = 621355968000000000;
// The last tick of 9999-12-31, the largest time the format can hold.
constexpr int64_t kMaxTicks = 3155378975999999999;
}  // namespace

AskForRateManager::AskForRateManager(Engine::PrefsManager& prefsManager, platform::Prefs& prefs)
    : _prefsManager(prefsManager), _prefs(prefs) {}

platform::UtcTime AskForRateManager::NowUtc() {
  return platform::Runtime::Current().Service<platform::DeviceClock>().NowUtc();
}

bool AskForRateManager::CanAskForRate() const {
  // A page has no store to rate in: it asks only where the maker set an address for reviews.
  const platform::BuildSettings defaults;
  const auto* settings = platform::Runtime::Current().TryService<platform::BuildSettings>();
  const platform::BuildSettings& s = settings ? *settings : defaults;
  if (s.InPage && s.WebReviewUrl.empty()) return false;
  return _canAskInThisSession && _prefsManager.GetTimesRun() > kMinTimesRun &&
         DaysSinceLastAnswer() > kMinDaysSinceAnswer && _prefs.GetInt(kAskAgainKey, 1) == 1;
}

void AskForRateManager::AskedForRate(bool askAgain) {
  _prefs.SetInt(kAskAgainKey, askAgain ? 1 : 0);
  _prefs.SetString(kAskedTimeKey, FormatUtcTicks(NowUtc()));
  _prefs.Save();
  _canAskInThisSession = false;
}

int32_t AskForRateManager::DaysSinceLastAnswer() const {
  const std::string stored = _prefs.GetString(kAskedTimeKey, "");
  if (stored.empty()) return kNeverAnswered;
  std::optional<platform::UtcTime> answered = ParseUtcTicks(stored);
  if (!answered) return kNeverAnswered;
  using Days = std::chrono::duration<int64_t, std::ratio<86400>>;
  const int64_t days = std::chrono::duration_cast<Days>(NowUtc() - *answered).count();  // toward zero
  if (days > kNeverAnswered) return kNeverAnswered;
  if (days < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(days);
}

std::string AskForRateManager::FormatUtcTicks(platform::UtcTime time) {
  const int64_t micros = time.time_since_epoch().count();
  const int64_t ticks = kEpochTicks + micros * 10;
  return std::to_string(ticks | kUtcMark);
}

std::optional<platform::UtcTime> AskForRateManager::ParseUtcTicks(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  // Only a UTC-marked value is a time this game wrote.
  if ((value & kKindMask) != kUtcMark) return std::nullopt;
  const int64_t ticks = value & ~kKindMask;
  if (ticks > kMaxTicks) return std::nullopt;
  return platform::UtcTime(std::chrono::microseconds((ticks - kEpochTicks) / 10));
}

}  // namespace Engine
