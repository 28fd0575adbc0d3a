// Log.cpp: the game's logger.
#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cstdint>

namespace platform {

// Supplies one shared logger and makes outside text printable. The logger is built on the first
// call to Log() and later calls return the same object; C++ makes that construction thread-safe.
// Escape walks its input and asks PrintableUtf8 how many bytes a non-ASCII character takes, where
// 0 sends the byte to hex.
spdlog::logger& Log() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_mt("tintorix");
    l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    return l;
  }();
  return *logger;
}

namespace {
// The length of the well-formed UTF-8 sequence of a printable character at `s`, or 0.
size_t PrintableUtf8(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  size_t n = 0;
  uint32_t cp = 0;
  // 0xc0 and 0xc1 are left out because they could only start overlong forms, so two-byte sequences
  // need no overlong check below.
  if (c >= 0xc2 && c <= 0xdf) n = 2, cp = c & 0x1f;
  else if (c >= 0xe0 && c <= 0xef) n = 3, cp = c & 0x0f;
  else if (c >= 0xf0 && c <= 0xf4) n = 4, cp = c & 0x07;
  else return 0;
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b(i) & 0x3f);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
  // U+0080..U+009F are control characters too (a terminal reads U+009B as an escape).
  if (overlong || surrogate || cp > 0x10ffff || cp < 0xa0) return 0;
  return n;
}
}  // namespace

std::string Escape(std::string_view text, size_t maxChars) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), maxChars) + 8);
  for (size_t i = 0; i < text.size();) {
    // Tested before each append, on output bytes, so the result can pass the limit: with maxChars
    // 5, 4 bytes plus an escape and the dots make 11.
    if (out.size() >= maxChars) {
      out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
      ++i;
    } else if (size_t n = c >= 0x80 ? PrintableUtf8(text.substr(i)) : 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      // Only one byte is consumed, so a broken sequence resumes at its next byte: e2 41 becomes
      // \xe2A.
      ++i;
    }
  }
  return out;
}

std::string Abbreviate(std::string_view text, size_t maxChars) { return Escape(text, maxChars); }

}  // namespace platform
