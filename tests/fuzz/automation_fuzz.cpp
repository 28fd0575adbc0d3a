// automation_fuzz.cpp: the command parser never throws, and every command it accepts prints back to itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Automation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  app::ParsedLine parsed = app::ParseCommand(line);  // an exception escaping here is a finding
  if (parsed.command && !parsed.error.empty()) __builtin_trap();
  if (!parsed.command) return 0;
  const app::Command& c = *parsed.command;
  std::string printed = app::FormatCommand(c);
  app::ParsedLine again = app::ParseCommand(printed);
  if (!again.command || !(*again.command == c)) __builtin_trap();
  if (app::FormatCommand(*again.command) != printed) __builtin_trap();
  return 0;
}
