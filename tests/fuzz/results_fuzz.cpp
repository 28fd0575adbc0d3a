// results_fuzz.cpp: the results reader takes any text; what it accepts writes out and reads back equal.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "Game/Results/ResultsSerializer.h"

using Game::Results::ResultsSerializer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<Game::Results::Result> results;
  try {
    results = ResultsSerializer::Deserialize(text);
  } catch (const std::exception&) {
    return 0;  // refusing is fine; anything but std::exception escapes and is a finding
  }
  if (results.empty()) __builtin_trap();  // even the empty text is one record
  std::string written = ResultsSerializer::Serialize(results);
  if (ResultsSerializer::Deserialize(written) != results) __builtin_trap();
  // The writer's text is canonical: writing what it reads gives the same text again.
  if (ResultsSerializer::Serialize(ResultsSerializer::Deserialize(written)) != written) __builtin_trap();
  return 0;
}
