// HistoryCode.cpp: the history code's encoding (JSON, zlib, CRC-32, base64url) and the merge.
#include "Game/Results/HistoryCode.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <array>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Game/GameSaver/SavedGameSerializer.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Results/ResultsManager.h"
#include "Game/Results/ResultsSerializer.h"

namespace Game::Results {
using Level::LevelType;
using Level::LevelTypeMethods;
using json = nlohmann::json;

namespace {

// Far above ten lifetimes of play; a larger payload is refused before it is inflated whole.
constexpr uLong kMaxPayload = 64u << 20;
// Two big-endian 32-bit numbers, both about the compressed bytes, not the JSON inside them.
constexpr size_t kHeader = 8;  // payload length, CRC-32

// A character's position is its six-bit value, for writing and reading alike, so a reordering
// would make existing codes unreadable.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Writes no '=' padding: one byte left over gives two characters, two give three. The single byte
// 0x4D is 010011 01, filled up to 010011 010000, so 19 and 16: "TQ".
std::string Base64Url(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as `i + 2 < size` because `size() - 2` would wrap round for an input of fewer than two
  // bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
  }
  if (i < bytes.size()) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    if (i + 1 < bytes.size()) out.push_back(kAlphabet[(v >> 6) & 63]);
  }
  return out;
}

// nullopt on a character outside the alphabet or a length no encoding gives.
std::optional<std::string> FromBase64Url(std::string_view text) {
  std::array<int, 256> value{};
  value.fill(-1);
  for (int k = 0; k < 64; ++k) value[static_cast<uint8_t>(kAlphabet[k])] = k;
  // A lone character in the last group carries six bits, too few for a byte; remainders of 2 and 3
  // are the unpadded endings.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  // `acc` is never cleared: old bits shift out at the top, and only the low `bits` of it still
  // count, 12 at most. "TQ" reaches 12 bits, gives 0x4D from the upper eight and drops the last
  // four.
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = value[static_cast<uint8_t>(c)];
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  return out;
}

void PutU32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xff));
}
// The caller must make sure that four bytes stand at `at`; Decode does so by checking against
// kHeader first.
uint32_t GetU32(std::string_view in, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<uint8_t>(in[at + k]);
  return v;
}

uint32_t Crc32(std::string_view bytes) {
  return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                     static_cast<uInt>(bytes.size())));
}

// The results in columns, per level type by level: each column's values look alike (levels
// one apart, a handful of letters, counts up to 18), which is what deflate feeds on; a year of
// play packs to less than half of what the file's own text would.
json ResultsColumns(std::vector<Result> results) {
  // Sorts its own copy, so the caller's order stays. Grouping by type is what lets one `lastLevel`
  // serve for all types, and rising levels keep the differences small.
  std::stable_sort(results.begin(), results.end(), [](const Result& a, const Result& b) {
    return std::pair(static_cast<int>(a.LevelType), a.Level) < std::pair(static_cast<int>(b.LevelType), b.Level);
  });
  json out = json::object();
  int32_t lastLevel = 0;
  for (const Result& r : results) {
    const std::string id = LevelTypeMethods::GetId(r.LevelType);
    if (!out.contains(id)) {
      out[id] = {{"level", json::array()}, {"state", ""}, {"time", json::array()}, {"attempts", json::array()},
                 {"counts", json::array()}};
      lastLevel = 0;
    }
    json& c = out[id];
    // Levels are stored as differences from the one before: 5, 6, 9 become 5, 1, 3. The
    // subtraction is done in 64 bits because two int32 values can lie further apart than an int32
    // holds.
    c["level"].push_back(static_cast<int64_t>(r.Level) - lastLevel);
    lastLevel = r.Level;
    c["state"] = c["state"].get<std::string>() + (r.State == ResultState::Started ? 's' : r.State == ResultState::Finished ? 'f' : 'l');
    c["time"].push_back(r.TimeMsec);
    c["attempts"].push_back(r.Attempts);
    c["counts"].push_back(r.CorrectColors);
  }
  return out;
}

// Throws on anything that is not what ResultsColumns writes.
std::vector<Result> FromColumns(const json& columns) {
  std::vector<Result> out;
  for (const auto& [id, c] : columns.items()) {
    const LevelType type = LevelTypeMethods::FromId(id);
    const auto& levels = c.at("level");
    const std::string states = c.at("state").get<std::string>();
    const auto &times = c.at("time"), &attempts = c.at("attempts"), &counts = c.at("counts");
    const size_t n = levels.size();
    // The loop below reads every column at the same index, and reading a const JSON array past its
    // end is undefined, so the lengths must agree first.
    if (states.size() != n || times.size() != n || attempts.size() != n || counts.size() != n)
      throw std::out_of_range("columns of different lengths");
    int64_t level = 0;
    for (size_t i = 0; i < n; ++i) {
      // Undoes the differences by a running sum: 5, 1, 3 give 5, 6, 9. The range check at each
      // step keeps the later cast to int32 exact.
      level += levels[i].get<int64_t>();
      if (level < INT32_MIN || level > INT32_MAX) throw std::out_of_range("level");
      const char st = states[i];
      if (st != 's' && st != 'f' && st != 'l') throw std::out_of_range("state");
      // The counts become a CorrectCounts here, which throws on a fifth one; Decode turns that
      // into a refusal like the other exceptions.
      out.emplace_back(type, static_cast<int32_t>(level),
                       st == 's' ? ResultState::Started : st == 'f' ? ResultState::Finished : ResultState::Lost,
                       times[i].get<int32_t>(), attempts[i].get<int32_t>(), counts[i].get<std::vector<int32_t>>());
    }
  }
  return out;
}

// A puzzle's identity as a number: a merge looks up every puzzle of both sides.
uint64_t Key(Level::LevelType type, int32_t level) {
  // The level goes through uint32_t so that a negative one cannot spread its sign over the type's
  // half. Type 2, level 5 gives 0x0000000200000005.
  return static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32 | static_cast<uint32_t>(level);
}
uint64_t Key(const Result& r) { return Key(r.LevelType, r.Level); }

bool Ended(const Result& r) { return r.State != ResultState::Started; }

}  // namespace

const std::vector<std::string>& HistoryCode::CarriedPreferences() {
  // Both directions use this list: GatherHistory exports these keys alone, and Decode drops any
  // other key it finds. Merge treats "help_shown" apart from the rest.
  static const std::vector<std::string> keys = {"theme",        "motion",       "text_size", "color_vision",
                                                "volume_sound", "volume_music", "help_shown"};
  return keys;
}

// zlib's default level: its best one makes the code 1 % smaller at four times the time (its
// longest-match search is most of an export, and the page runs it slower still).
constexpr int kDeflateLevel = 6;

std::string HistoryCode::Encode(const History& history) {
  json games = json::object();
  // Parsed back from the serializer's text so that a game sits in the payload as an object, not as
  // a quoted string; Decode dumps it to text again for Deserialize.
  for (const auto& [type, game] : history.games) games[LevelTypeMethods::GetId(type)] = json::parse(GameSaver::SavedGameSerializer::Serialize(game));
  json prefs = {{"int", history.ints}, {"float", history.floats}, {"string", history.strings}};
  // dump throws on a string that is not valid UTF-8, so Encode, unlike Decode, can throw.
  const std::string payload = json{{"results", ResultsColumns(history.results)}, {"games", games}, {"prefs", prefs}}.dump();

  // compressBound gives the worst case, so the buffer has room even for data that does not shrink.
  // compress2 then sets `size` to the length used, and the resize must come before the length and
  // checksum are taken.
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
            static_cast<uLong>(payload.size()), kDeflateLevel);
  packed.resize(size);
  std::string bytes;
  PutU32(bytes, static_cast<uint32_t>(packed.size()));
  PutU32(bytes, Crc32(packed));
  bytes += packed;
  return fmt::format("{}{}-{}", kPrefix, kVersion, Base64Url(bytes));
}

std::string HistoryCode::Message(Problem problem) {
  switch (problem) {
    case Problem::None: return "";
    case Problem::Empty: return "There is no code to read. Paste the whole code from your other device.";
    case Problem::Foreign: return "This is not a Tintorix history code.";
    case Problem::Future:
      return "This code comes from a newer version of Tintorix. Update the game on this device, then try again.";
    case Problem::Cut: return "The code is cut short. Copy all of it on your other device and paste it again.";
    case Problem::Damaged:
      return "The code is damaged: some of it changed on the way. Copy it again on your other device.";
  }
  return "";
}

// Checks run from the outside in: prefix, version, base64url, length, checksum, then the content.
// The version comes before the body so that a newer format is reported as such, not as damage.
HistoryCode::Decoded HistoryCode::Decode(std::string_view raw) {
  Decoded out;
  // Returns a copy of `out`, whose history is still empty at every refusal, as it is filled only
  // just before the successful return.
  auto refuse = [&](Problem p) {
    out.problem = p;
    out.message = Message(p);
    return out;
  };
  // The string_views below point into this stripped copy, so it must not change after the loop.
  std::string code;
  for (char c : raw)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') code.push_back(c);
  if (code.empty()) return refuse(Problem::Empty);
  const std::string_view prefix = kPrefix;
  // Only the code's side is lowered, so "Tintorix-1-" is accepted too, and kPrefix itself must
  // stay in lower case.
  if (code.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), code.begin(),
                                                 [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
    return refuse(Problem::Foreign);
  // The search starts behind the prefix, which ends in a dash itself; later dashes may belong to
  // the body. With no dash found, the count is huge and substr clamps it, leaving all the rest as
  // the version.
  const size_t dash = code.find('-', prefix.size());
  const std::string_view versionText = std::string_view(code).substr(prefix.size(), dash - prefix.size());
  // "tintorix-" or "tintorix-1" without a further dash can be the start of a real code and counts
  // as cut; "tintorix-x-" and "tintorix--" cannot, and are foreign.
  if (dash == std::string::npos || versionText.empty() ||
      !std::all_of(versionText.begin(), versionText.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return refuse(dash == std::string::npos && std::all_of(versionText.begin(), versionText.end(),
                                                             [](char c) { return c >= '0' && c <= '9'; })
                      ? Problem::Cut
                      : Problem::Foreign);
  // The length test comes first because stoi throws on a number too large for an int, and this
  // line stands outside the try block.
  if (versionText.size() > 6 || std::stoi(std::string(versionText)) > kVersion) return refuse(Problem::Future);
  if (std::stoi(std::string(versionText)) < 1) return refuse(Problem::Foreign);

  const auto bytes = FromBase64Url(std::string_view(code).substr(dash + 1));
  if (!bytes) {
    // A cut inside the last group of four gives a length no encoding has.
    const std::string_view body = std::string_view(code).substr(dash + 1);
    // strchr also finds the terminating zero, hence the extra test of `c`. If every character is
    // valid, the length must have been the reason.
    const bool onlyAlphabet = std::all_of(body.begin(), body.end(), [](char c) { return std::strchr(kAlphabet, c) && c; });
    return refuse(onlyAlphabet ? Problem::Cut : Problem::Damaged);
  }
  if (bytes->size() < kHeader) return refuse(Problem::Cut);
  const uint32_t length = GetU32(*bytes, 0), crc = GetU32(*bytes, 4);
  const std::string_view packed = std::string_view(*bytes).substr(kHeader);
  // Too few bytes means the end is missing, whatever the checksum says: a header naming 100 with
  // 97 present is a cut. The checksum is compared only when the lengths agree.
  if (packed.size() < length) return refuse(Problem::Cut);
  if (packed.size() > length || Crc32(packed) != crc) return refuse(Problem::Damaged);

  // The checksum held: what follows fails only for a code this game did not make.
  try {
    // Zeroed because inflateInit reads the allocator fields; null there selects zlib's own
    // allocation.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return refuse(Problem::Damaged);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string payload;
    char chunk[16384];
    int rc = Z_OK;
    // The header holds only the compressed length, so the text grows by chunks until zlib reports
    // the end of the stream or an error.
    while (rc == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      rc = inflate(&z, Z_NO_FLUSH);
      payload.append(chunk, sizeof chunk - z.avail_out);
      // Tested after each chunk, so the text passes the limit by less than one chunk. Overwriting
      // `rc` ends the loop and makes the check below refuse, even if the stream ended in this
      // chunk.
      if (payload.size() > kMaxPayload) rc = Z_MEM_ERROR;
      if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    // Comes before the check of `rc` so that a refused stream's state is freed too.
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return refuse(Problem::Damaged);

    const json j = json::parse(payload);
    // Filled apart from `out`, so an exception halfway leaves no partial history behind.
    History h;
    h.results = FromColumns(j.at("results"));
    for (const auto& [id, game] : j.at("games").items()) {
      const LevelType type = LevelTypeMethods::FromId(id);
      GameSaver::SavedGame g = GameSaver::SavedGameSerializer::Deserialize(game.dump());
      // A saved game that fails validation costs only itself; the results and other games are
      // still taken.
      if (GameSaver::SavedGameSerializer::Validate(g, type)) continue;  // a board no puzzle of the type has
      h.games[type] = std::move(g);
    }
    const json& prefs = j.at("prefs");
    const auto& carried = CarriedPreferences();
    auto wanted = [&](const std::string& key) { return std::find(carried.begin(), carried.end(), key) != carried.end(); };
    // Kept in a named object because items() only refers to it, and the value returned here would
    // otherwise be gone during the loop. A missing group reads as empty.
    const json ints = prefs.value("int", json::object());
    for (const auto& [k, v] : ints.items())
      if (wanted(k) && v.is_number_integer()) h.ints[k] = v.get<int>();
    const json floats = prefs.value("float", json::object());
    for (const auto& [k, v] : floats.items())
      if (wanted(k) && v.is_number()) h.floats[k] = v.get<float>();
    const json strings = prefs.value("string", json::object());
    for (const auto& [k, v] : strings.items())
      if (wanted(k) && v.is_string()) h.strings[k] = v.get<std::string>();
    out.history = std::move(h);
    return out;
  } catch (const std::exception&) {
    return refuse(Problem::Damaged);
  }
}

MergeReport Merge(History& local, const History& incoming) {
  MergeReport report;
  // Must be read before the loop below adds results; it decides about the preferences at the end.
  const bool localEmpty = local.results.empty();
  // Holds positions, not pointers, since push_back may move the results.
  std::unordered_map<uint64_t, size_t> index;
  index.reserve(local.results.size() + incoming.results.size());
  for (size_t i = 0; i < local.results.size(); ++i) index[Key(local.results[i])] = i;
  std::unordered_map<uint64_t, bool> fromCode;  // key -> the code's result was taken
  for (const Result& theirs : incoming.results) {
    const uint64_t key = Key(theirs);
    auto it = index.find(key);
    if (it == index.end()) {
      // Set before the push_back, while size() is still the new result's position. A puzzle
      // repeated in the code then meets its first copy instead of being added twice.
      index[key] = local.results.size();
      local.results.push_back(theirs);
      fromCode[key] = true;
      ++report.added;
      continue;
    }
    Result& ours = local.results[it->second];
    if (ours == theirs) continue;
    // Two cases match no branch and keep this device's result: ended here but only started there,
    // and both started with no more attempts there.
    if (Ended(ours) && Ended(theirs)) {
      ++report.conflicts;
    } else if (Ended(theirs)) {
      ours = theirs;
      fromCode[key] = true;
      ++report.ended;
    } else if (!Ended(ours) && theirs.Attempts > ours.Attempts) {
      ours = theirs;  // the same puzzle, further on there
      fromCode[key] = true;
    }
  }
  for (const auto& [type, game] : incoming.games) {
    auto mine = local.games.find(type);
    const uint64_t key = Key(type, game.Level);
    // Runs after the results because it needs `fromCode`. With level 40 here, the code's 41 is
    // taken and its 39 is not; its 40 is taken only if that puzzle's result also came from the
    // code, so board and result stay together.
    const bool take = mine == local.games.end() || mine->second.Level < game.Level ||
                      (mine->second.Level == game.Level && fromCode.contains(key) && mine->second != game);
    if (!take) continue;
    local.games[type] = game;
    ++report.games;
  }
  // A device with results of its own takes only "help_shown", and only when it is non-zero, so a
  // merge can set that flag but not clear it.
  if (localEmpty) {
    for (const auto& [k, v] : incoming.ints) local.ints[k] = v;
    for (const auto& [k, v] : incoming.floats) local.floats[k] = v;
    for (const auto& [k, v] : incoming.strings) local.strings[k] = v;
  } else if (auto shown = incoming.ints.find("help_shown"); shown != incoming.ints.end() && shown->second) {
    local.ints["help_shown"] = shown->second;  // the steps were seen on the other device
  }
  return report;
}

}  // namespace Game::Results
