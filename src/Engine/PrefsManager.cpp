// PrefsManager.cpp: the "times_run" and "int_s" keys.
#include "Engine/PrefsManager.h"

#include <limits>

namespace Engine {

namespace {
constexpr const char* kTimesRun = "times_run";
constexpr const char* kInterstitialShown = "int_s";
}  // namespace

void PrefsManager::IncreaseTimesRun() {
  // Stops at the largest count rather than wrapping to a negative one.
  const int runs = GetTimesRun();
  _prefs.SetInt(kTimesRun, runs < std::numeric_limits<int>::max() ? runs + 1 : runs);
  _prefs.Save();
}

int PrefsManager::GetTimesRun() const { return _prefs.GetInt(kTimesRun, 0); }

bool PrefsManager::GetInterstitialShown() const { return _prefs.GetInt(kInterstitialShown, 0) == 1; }

void PrefsManager::SetInterstitialShown(bool shown) {
  _prefs.SetInt(kInterstitialShown, shown ? 1 : 0);
  _prefs.Save();
}

}  // namespace Engine
