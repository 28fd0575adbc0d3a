// QueryEscape.cpp: the octet-by-octet query escaping.
#include "platform/QueryEscape.h"

namespace platform {

namespace {
// Needs to know printable ASCII only: EscapeQuery deals with the space and the octets outside 0x20
// to 0x7E before it asks.
bool IsReserved(unsigned char c) {
  switch (c) {
    case '!': case '"': case '#': case '$': case '%': case '&': case '\'': case '+': case ',':
    case '/': case ':': case ';': case '<': case '=': case '>': case '?': case '@': case '[':
    case '\\': case ']': case '^': case '`': case '{': case '|': case '}':
      return true;
    default:
      return false;
  }
}
}  // namespace

std::string EscapeQuery(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    // Plain char may be signed; unconverted, the octet 0xC3 could be negative and give a negative
    // index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      out += "%20";
    } else if (c < 0x20 || c > 0x7E || IsReserved(c)) {
      out += '%';
      // High digit first: '/' is 0x2F, so it becomes "%2f".
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace platform
