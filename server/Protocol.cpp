// Protocol.cpp: the strict reader of the telemetry requests.
#include "Protocol.h"

#include <charconv>

namespace tserver {

namespace {

// The characters that may stand unescaped in a query; others must come as %XX. A '+' is therefore
// refused, not read as a space.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~' || c == '*' || c == '(' || c == ')';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Names of events and parameters: what a program would choose, nothing to confuse a reader.
bool IsName(std::string_view s) {
  // The length is in bytes, and kMaxName itself is still allowed.
  if (s.empty() || s.size() > kMaxName) return false;
  for (unsigned char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
          c == '.'))
      return false;
  return true;
}

// A positive 32-bit decimal without sign, leading zeros or spaces.
bool ParseCount(std::string_view s, int32_t& out) {
  // Ten digits are the length of 2147483647. The limit also keeps the number within int64_t, so
  // from_chars cannot overflow and its result needs no check. A plain "0" falls to the leading
  // zero test.
  if (s.empty() || s.size() > 10 || s[0] == '0') return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  int64_t v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  // Stops ten-digit numbers just above the range, such as 2147483648. `out` is written only on
  // success.
  if (v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

ParseError Bad(std::string reason) { return ParseError{400, std::move(reason)}; }

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Splits and decodes the query; every pair needs a name, "=" and a value (which may be empty).
bool ReadPairs(std::string_view query, Pairs& pairs, std::string& why) {
  size_t at = 0;
  while (true) {
    // Without a further '&' the rest of the query is the last pair. An empty query, a doubled '&'
    // or one at the end leaves an empty pair, which is refused below.
    const size_t amp = query.find('&', at);
    const std::string_view pair = query.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at);
    const size_t eq = pair.find('=');
    if (pair.empty() || eq == std::string_view::npos || eq == 0) {
      why = "malformed query";
      return false;
    }
    std::string name, value;
    // Decoding comes after splitting, so an escaped %26 or %3D stays part of the value. A second
    // bare '=' lands in the value and is refused by DecodeComponent.
    if (!DecodeComponent(pair.substr(0, eq), name) || !DecodeComponent(pair.substr(eq + 1), value)) {
      why = "malformed escaping";
      return false;
    }
    // Measured on the decoded bytes: "%C3%A9" counts as two.
    if (name.size() > kMaxName || value.size() > kMaxValue) {
      why = "value too long";
      return false;
    }
    // Has to follow decoding, because an escape can produce any byte, for instance %00 or half a
    // character.
    if (!IsCleanUtf8(name) || !IsCleanUtf8(value)) {
      why = "not clean UTF-8";
      return false;
    }
    pairs.emplace_back(std::move(name), std::move(value));
    if (amp == std::string_view::npos) return true;
    at = amp + 1;
  }
}

// The parameters of `pairs` must be exactly `names`, each once; in any order (a proxy may not
// keep it, and the order carries nothing here).
bool TakeExactly(const Pairs& pairs, std::initializer_list<const char*> names, std::vector<std::string>& values,
                 std::string& why) {
  // Values are stored in the order of `names`, not of the query, so the caller can rely on fixed
  // indexes.
  values.assign(names.size(), {});
  std::vector<bool> seen(names.size(), false);
  for (const auto& [name, value] : pairs) {
    size_t i = 0;
    for (const char* n : names) {
      if (name == n) break;
      ++i;
    }
    // The search ran through all names without a match.
    if (i == names.size()) {
      why = "unknown parameter";
      return false;
    }
    if (seen[i]) {
      why = "repeated parameter";
      return false;
    }
    seen[i] = true;
    values[i] = value;
  }
  // Unknown and repeated names have already been turned away, so a gap here can only be a missing
  // one.
  for (bool s : seen)
    if (!s) {
      why = "missing parameter";
      return false;
    }
  return true;
}

}  // namespace

// The same four paths that ParseTelemetry tells apart; a new one has to be added in both places.
// The path must come without its query.
bool IsTelemetryPath(std::string_view path) {
  return path == "/init" || path == "/start" || path == "/event" || path == "/playing";
}

// A single pass, so "%2541" becomes "%41" and is not decoded again. On false, `out` may hold the
// part decoded so far.
bool DecodeComponent(std::string_view raw, std::string& out) {
  out.clear();
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == '%') {
      // Both digits must exist: in "%4" the index i + 2 is already past the end.
      if (i + 2 >= raw.size()) return false;
      const int hi = HexValue(raw[i + 1]), lo = HexValue(raw[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // "%2F" gives 2 * 16 + 15 = 47, a slash.
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (IsUnreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      return false;
    }
  }
  return true;
}

// Accepts well-formed UTF-8 without control characters; an empty text passes.
bool IsCleanUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      // Refuses tab, line breaks and the other ASCII controls, including DEL.
      if (c < 0x20 || c == 0x7F) return false;
      ++i;
      continue;
    }
    int extra;
    uint32_t cp;
    // The lead byte gives the number of following bytes and the top bits of the code point. C0 and
    // C1 could only start overlong forms, so the range begins at C2.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the character's last byte, so a sequence cut off by the end of the
    // text fails before it is read.
    if (i + extra >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 starts with 3, then 3 * 64 + 41 = 233, which is
      // U+00E9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates, beyond U+10FFFF, and the C1 controls.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) ||
        cp > 0x10FFFF || (cp >= 0x80 && cp <= 0x9F))
      return false;
    i += extra + 1;
  }
  return true;
}

bool IsKey(std::string_view s) {
  if (s.size() != kKeyLength) return false;
  for (unsigned char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// "n12_34" gives type "n12" and number 34. The split is at the first '_'; another one would fall
// into the number and fail there. The type has 1 to 8 characters, and both outputs stay untouched
// on failure.
bool SplitLevel(std::string_view level, std::string& type, int32_t& number) {
  const size_t us = level.find('_');
  if (us == std::string_view::npos || us == 0 || us > 8) return false;
  for (size_t i = 0; i < us; ++i) {
    const char c = level[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  if (!ParseCount(level.substr(us + 1), number)) return false;
  type.assign(level.substr(0, us));
  return true;
}

// Returns either a complete request or the error with its HTTP status. The length is checked
// first, so the work on any target is bounded.
ParseResult ParseTelemetry(std::string_view target) {
  if (target.size() > kMaxTarget) return ParseError{414, "request too long"};
  const size_t q = target.find('?');
  const std::string_view path = target.substr(0, q);
  TelemetryRequest r;
  if (path == "/init") r.kind = Kind::Init;
  else if (path == "/start") r.kind = Kind::Start;
  else if (path == "/event") r.kind = Kind::Event;
  else if (path == "/playing") r.kind = Kind::Playing;
  else return ParseError{404, "not found"};

  if (r.kind == Kind::Init) {
    // Even a bare '?' with nothing behind it counts as a query.
    if (q != std::string_view::npos) return Bad("init takes no query");
    return r;
  }
  if (q == std::string_view::npos) return Bad("missing parameter");
  Pairs pairs;
  std::string why;
  if (!ReadPairs(target.substr(q + 1), pairs, why)) return Bad(why);

  std::vector<std::string> v;
  switch (r.kind) {
    case Kind::Start:
      if (!TakeExactly(pairs, {"sk", "gn", "ft", "sn", "snd"}, v, why)) return Bad(why);
      // The indexes follow the list of names above, whatever order the request used.
      r.key = v[0];
      r.game = v[1];
      r.firstDay = v[2];
      if (!IsName(r.game)) return Bad("bad game identifier");
      // Only the length is checked, 1 to 32 bytes; whether it is a date is not looked at here.
      if (r.firstDay.empty() || r.firstDay.size() > 32) return Bad("bad first day");
      if (!ParseCount(v[3], r.sessionNumber) || !ParseCount(v[4], r.sessionNumberToday))
        return Bad("bad session number");
      if (r.sessionNumberToday > r.sessionNumber) return Bad("more sessions today than in all");
      break;
    case Kind::Playing:
      if (!TakeExactly(pairs, {"sk"}, v, why)) return Bad(why);
      r.key = v[0];
      break;
    case Kind::Event: {
      // sk, n, then p1, pv1, p2, pv2, ... in this order, without gaps: the numbering ties each
      // value to its name, so it is read as it stands.
      if (pairs.size() < 2) return Bad("missing parameter");
      // At least two pairs are certain by now, so the unsigned subtraction cannot wrap around.
      if ((pairs.size() - 2) % 2 != 0) return Bad("parameter without value");
      if ((pairs.size() - 2) / 2 > kMaxEventParams) return Bad("too many parameters");
      // The request is refused either way; the loop only picks the message. Any name beginning
      // with 'p' passes there as a misplaced one.
      if (pairs[0].first != "sk" || pairs[1].first != "n") {
        for (const auto& p : pairs)
          if (p.first != "sk" && p.first != "n" && !p.first.starts_with("p")) return Bad("unknown parameter");
        return Bad("parameters out of order");
      }
      r.key = pairs[0].second;
      r.name = pairs[1].second;
      if (!IsName(r.name)) return Bad("bad event name");
      // `n` is the number expected in the names: the pairs at 2 and 3 must be p1 and pv1, those at
      // 4 and 5 p2 and pv2.
      for (size_t i = 2, n = 1; i < pairs.size(); i += 2, ++n) {
        const std::string num = std::to_string(n);
        if (pairs[i].first != "p" + num || pairs[i + 1].first != "pv" + num) return Bad("unknown parameter");
        if (!IsName(pairs[i].second)) return Bad("bad parameter name");
        // A linear search is enough, as kMaxEventParams bounds the list.
        for (const auto& [name, value] : r.params)
          if (name == pairs[i].second) return Bad("repeated parameter");
        r.params.emplace_back(pairs[i].second, pairs[i + 1].second);
      }
      break;
    }
    case Kind::Init:
      break;
  }
  // Checked last, so a malformed request gets its 400 before the key matters. Only the form is
  // tested here, not whether the key was ever issued. Init has returned earlier, as it carries no
  // key.
  if (!IsKey(r.key)) return ParseError{403, "unknown session"};
  return r;
}

}  // namespace tserver
