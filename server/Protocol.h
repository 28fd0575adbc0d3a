// Protocol.h: the telemetry requests as the game sends them, read strictly from the raw
// request target. Anything the game would not send is refused before it reaches storage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tserver {

enum class Kind { Init, Start, Event, Playing };

// Limits far above what the game sends, low enough that no request costs much to refuse.
inline constexpr size_t kMaxTarget = 2048;     // bytes of path and query together
inline constexpr size_t kMaxValue = 256;       // bytes of one decoded value
inline constexpr size_t kMaxName = 64;         // bytes of an event or parameter name
inline constexpr size_t kMaxEventParams = 16;  // p/pv pairs of one event
inline constexpr size_t kKeyLength = 6;        // session key
inline constexpr size_t kDayLength = 8;        // the server's date, YYYYMMDD

struct TelemetryRequest {
  Kind kind = Kind::Init;
  std::string key;  // sk (every request but init)
  // start
  std::string game;       // gn
  std::string firstDay;   // ft
  int32_t sessionNumber = 0;       // sn
  int32_t sessionNumberToday = 0;  // snd
  // event
  std::string name;  // n
  std::vector<std::pair<std::string, std::string>> params;  // p1/pv1, p2/pv2, ... in order
};

struct ParseError {
  int status;          // the HTTP status of the refusal
  std::string reason;  // short, safe to show (never echoes the input)
};

using ParseResult = std::variant<TelemetryRequest, ParseError>;

// The telemetry paths: "/init", "/start", "/event", "/playing".
bool IsTelemetryPath(std::string_view path);

// `target` is the request target exactly as received: path, then "?" and the query if any.
ParseResult ParseTelemetry(std::string_view target);

// Decodes the client's escaping: octets of the unreserved set as they are, every other octet
// as %XX. False for anything else: a raw reserved character, a broken escape.
bool DecodeComponent(std::string_view raw, std::string& out);

// Well-formed UTF-8 without control characters (C0, DEL, C1).
bool IsCleanUtf8(std::string_view text);

// A session key as the server issues them: six letters or digits.
bool IsKey(std::string_view text);

// A level value such as "n12_123": the type ("n12") and the level number; false otherwise.
bool SplitLevel(std::string_view level, std::string& type, int32_t& number);

}  // namespace tserver
