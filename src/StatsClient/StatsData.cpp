// StatsData.cpp: the stored session counters.
#include "StatsClient/StatsData.h"

namespace StatsClient {

namespace {
constexpr const char* kFirstTime = "first-time";
constexpr const char* kCurrentDay = "current-day";
constexpr const char* kSessionNumber = "session-number";
constexpr const char* kSessionNumberToday = "session-number-today";
}  // namespace

void StatsData::Init(const std::string& todayDate) {
  if (GetFirstTime().empty()) SetString(kFirstTime, todayDate);
}

void StatsData::UpdateSessions(const std::string& todayDate) {
  // One save for the whole update: the counters reach the disk together, and the frame that
  // opens a session pays for one synchronous write, not four.
  const bool newDay = GetString(kCurrentDay) != todayDate;
  if (newDay) _prefs.SetString(Key(kCurrentDay), todayDate);
  _prefs.SetInt(Key(kSessionNumberToday), (newDay ? 0 : GetSessionNumberToday()) + 1);
  _prefs.SetInt(Key(kSessionNumber), GetSessionNumber() + 1);
  _prefs.Save();
}

std::string StatsData::GetString(const std::string& key, const std::string& defaultValue) const {
  return _prefs.GetString(Key(key), defaultValue);
}

void StatsData::SetString(const std::string& key, const std::string& value) {
  _prefs.SetString(Key(key), value);
  _prefs.Save();
}

int StatsData::GetInt(const std::string& key, int defaultValue) const { return _prefs.GetInt(Key(key), defaultValue); }

void StatsData::SetInt(const std::string& key, int value) {
  _prefs.SetInt(Key(key), value);
  _prefs.Save();
}

int StatsData::GetSessionNumber() const { return GetInt(kSessionNumber); }
int StatsData::GetSessionNumberToday() const { return GetInt(kSessionNumberToday); }
std::string StatsData::GetFirstTime() const { return GetString(kFirstTime); }

}  // namespace StatsClient
