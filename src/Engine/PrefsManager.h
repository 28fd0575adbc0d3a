// PrefsManager.h: typed access to the run counter and the interstitial-shown marker.
#pragma once

#include "platform/Prefs.h"

namespace Engine {

// Every setter saves the store at once, so a value survives a kill right after the call.
class PrefsManager {
 public:
  explicit PrefsManager(platform::Prefs& prefs) : _prefs(prefs) {}

  void IncreaseTimesRun();
  int GetTimesRun() const;
  bool GetInterstitialShown() const;
  void SetInterstitialShown(bool shown);

 private:
  platform::Prefs& _prefs;
};

}  // namespace Engine
