// prefs_fuzz.cpp: the preferences reader takes any bytes without crashing or changing on failure,
// and what it accepts is saved as text that reads back to the same values.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Prefs prefs;
  prefs.SetInt("sentinel", 7);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (prefs.ParseText(text)) {
    if (prefs.GetInt("sentinel") != 7) __builtin_trap();  // a failed read must leave the store alone
    return 0;
  }
  const std::string saved = prefs.ToText();
  platform::Prefs again;
  if (again.ParseText(saved)) __builtin_trap();  // the next start could not read what was saved
  if (again.ToText() != saved) __builtin_trap();
  return 0;
}
