// StatsData.h: the telemetry session counters, kept in the stored preferences across runs.
#pragma once

#include <string>

#include "platform/Prefs.h"

namespace StatsClient {

// Every key is stored with the prefix "stats."; every write saves the store at once.
class StatsData {
 public:
  explicit StatsData(platform::Prefs& prefs) : _prefs(prefs) {}

  // Records `todayDate` as the date of the first session unless one is stored already.
  void Init(const std::string& todayDate);
  // Counts one more session, overall and on `todayDate` (the day count restarts on a new day).
  void UpdateSessions(const std::string& todayDate);

  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetString(const std::string& key, const std::string& value);
  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);

  int GetSessionNumber() const;
  int GetSessionNumberToday() const;
  std::string GetFirstTime() const;

 private:
  static std::string Key(const std::string& key) { return "stats." + key; }
  platform::Prefs& _prefs;
};

}  // namespace StatsClient
