// Prefs.cpp: JSON persistence of the stored preferences.
#include "platform/Prefs.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/Log.h"

namespace platform {
using nlohmann::json;

Prefs::Prefs(std::filesystem::path file) : _file(std::move(file)) { Load(); }

void Prefs::Load() {
  // The store holds a few short values; a file of megabytes is not one, and reading it would
  // hold up the start.
  FileRead read = ReadRegularFile(_file, kMaxFileBytes);
  if (read.missing) return;  // first start
  std::optional<std::string> err;
  if (read.tooLarge)
    err = read.error + ", more than preferences can";
  else if (!read.text)
    err = read.error;
  else
    err = ParseText(*read.text);
  if (!err) _stored = ToText();
  if (err) {
    auto aside = MoveAside(_file);
    Log().warn("preferences file {} is unreadable ({}); kept as {}, starting empty", _file.filename().string(), Abbreviate(*err),
               aside ? aside->filename().string() : std::string("(could not move it)"));
  }
}

std::optional<std::string> Prefs::ParseText(std::string_view text) {
  try {
    json j = json::parse(text);
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
    for (auto& [k, v] : j.at("int").items()) {
      // A value beyond 32 bits would be silently cut by a plain conversion.
      if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX ||
          (v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX))
        return "integer \"" + k + "\" is not a 32-bit integer";
      ints[k] = static_cast<int>(v.get<int64_t>());
    }
    for (auto& [k, v] : j.at("float").items()) {
      // A double beyond the float range would be stored as infinity, which the file cannot hold.
      if (!v.is_number() || !(std::abs(v.get<double>()) <= std::numeric_limits<float>::max()))
        return "float \"" + k + "\" is not a number in the float range";
      floats[k] = v.get<float>();
    }
    for (auto& [k, v] : j.at("string").items()) {
      if (!v.is_string()) return "string \"" + k + "\" is not a string";
      strings[k] = v.get<std::string>();
    }
    _ints = std::move(ints);
    _floats = std::move(floats);
    _strings = std::move(strings);
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

int Prefs::GetInt(const std::string& key, int d) const {
  auto it = _ints.find(key);
  return it == _ints.end() ? d : it->second;
}
float Prefs::GetFloat(const std::string& key, float d) const {
  auto it = _floats.find(key);
  return it == _floats.end() ? d : it->second;
}
std::string Prefs::GetString(const std::string& key, const std::string& d) const {
  auto it = _strings.find(key);
  return it == _strings.end() ? d : it->second;
}
void Prefs::SetInt(const std::string& key, int v) {
  DeleteKey(key);
  _ints[key] = v;
}
void Prefs::SetFloat(const std::string& key, float v) {
  // The file has no text for infinity or NaN: storing one would make the whole file unreadable.
  if (!std::isfinite(v)) {
    Log().error("preference \"{}\" not set: {} is not a finite number", key, v);
    return;
  }
  DeleteKey(key);
  _floats[key] = v;
}
void Prefs::SetString(const std::string& key, const std::string& v) {
  DeleteKey(key);
  _strings[key] = v;
}
bool Prefs::HasKey(const std::string& key) const {
  return _ints.count(key) || _floats.count(key) || _strings.count(key);
}
void Prefs::DeleteKey(const std::string& key) {
  _ints.erase(key);
  _floats.erase(key);
  _strings.erase(key);
}
void Prefs::DeleteAll() {
  _ints.clear();
  _floats.clear();
  _strings.clear();
}

std::string Prefs::ToText() const {
  json j = {{"int", _ints}, {"float", _floats}, {"string", _strings}};
  return j.dump(1);
}

bool Prefs::Save() {
  if (_file.empty()) return true;
  std::string text = ToText();
  // Nothing changed since the file was read or written: no write (and no sync to the page's
  // storage) on a start that only looked at the preferences.
  std::error_code ec;
  if (_stored && *_stored == text && std::filesystem::is_regular_file(_file, ec)) {
    _retry.Clear();
    return true;
  }
  if (!_retry.Record(WriteFileAtomically(_file, text), "the preferences " + _file.string())) {
    _stored.reset();
    return false;
  }
  _stored = std::move(text);
  return true;
}

void Prefs::RetryIfDue(float unscaledDeltaTime) {
  if (_retry.Due(unscaledDeltaTime)) {
    Save();
    return;
  }
  if (!_stored || _file.empty()) return;  // nothing written or read that a store could have lost
  if (auto trouble = _retry.LateTrouble(_file)) {
    _stored.reset();  // written again when due, even with the same values
    _retry.Record(trouble, "the preferences " + _file.string());
  }
}

}  // namespace platform
