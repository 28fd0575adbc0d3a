// telemetry_request_fuzz.cpp: the server's reader of telemetry requests, on any request target.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string target(reinterpret_cast<const char*>(data), size);
  const tserver::ParseResult r = tserver::ParseTelemetry(target);
  if (const auto* req = std::get_if<tserver::TelemetryRequest>(&r)) {
    // What is accepted is what storage may hold: a clean key, clean text, within the limits.
    if (req->kind != tserver::Kind::Init && !tserver::IsKey(req->key)) __builtin_trap();
    if (req->params.size() > tserver::kMaxEventParams) __builtin_trap();
    for (const auto& [name, value] : req->params)
      if (!tserver::IsCleanUtf8(name) || !tserver::IsCleanUtf8(value) || value.size() > tserver::kMaxValue) __builtin_trap();
    if (!tserver::IsCleanUtf8(req->name) || !tserver::IsCleanUtf8(req->game) || !tserver::IsCleanUtf8(req->firstDay))
      __builtin_trap();
  }
  return 0;
}
