// Prefs.h: the stored-preferences store: integer, float and string values by key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WriteRetry.h"

namespace platform {

// Values live in memory until Save() writes them, atomically, to one JSON file. A file that
// cannot be read is moved aside (never overwritten) with a logged warning and the store starts
// empty. A key holds one type; asking for another type gives the default.
class Prefs {
 public:
  // A larger file is set aside unread.
  static constexpr uintmax_t kMaxFileBytes = 1u << 20;
  Prefs() = default;  // in memory only: Save() does nothing
  explicit Prefs(std::filesystem::path file);

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  // A value that is not finite is refused (logged): the file could not hold it.
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the store to its file, unless the file already holds these values; false when that
  // failed (a full disk): the values stay in memory and the write is tried again, as the
  // results' and saved games' are (WriteRetry), until one works. A run of failures is logged once.
  bool Save();
  // A failed write again once it is due, and a store beyond the folder that failed after the
  // write returned taken as a failure; the runtime calls it every frame with the frame's delta.
  void RetryIfDue(float unscaledDeltaTime);
  // A write still waits, and why the last try failed: the game says so beside the results'.
  bool writePending() const { return _retry.pending(); }
  const std::string& writeError() const { return _retry.error(); }

  const std::filesystem::path& file() const { return _file; }

  // Replaces the values with those of a stored file's text; on bad text the store is unchanged
  // and the reason is returned.
  std::optional<std::string> ParseText(std::string_view text);
  // The text Save() writes; ParseText reads it back to the same values.
  std::string ToText() const;

 private:
  void Load();
  std::filesystem::path _file;
  std::map<std::string, int> _ints;
  std::map<std::string, float> _floats;
  std::map<std::string, std::string> _strings;
  std::optional<std::string> _stored;  // the text the file holds, as read or last written
  WriteRetry _retry;
};

}  // namespace platform
