// SavedGameSerializer.cpp: the saved-game JSON, read strictly and checked against the level.
#include "Game/GameSaver/SavedGameSerializer.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Game/Board/BoardModel.h"
#include "Game/Level/LevelTypeMethods.h"

namespace Game::GameSaver {
using nlohmann::ordered_json;
using Board::TileSide;

namespace {
// The JSON reader's own conversions truncate big numbers and accept floats; ours do not.
const ordered_json& Member(const ordered_json& object, const char* name) {
  // The result refers into the given object, so that object must outlive every use of it.
  auto it = object.find(name);
  if (it == object.end()) throw std::invalid_argument(fmt::format("member \"{}\" is missing", name));
  return *it;
}

int32_t ReadInt32(const ordered_json& value, std::string_view what) {
  // Unsigned has to be tested first, because is_number_integer is true for unsigned values as
  // well. Read as int64_t, 18446744073709551615 would become -1 and pass the range test below.
  if (value.is_number_unsigned()) {
    auto v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(INT32_MAX)) throw std::invalid_argument(fmt::format("\"{}\" is out of range", what));
    return static_cast<int32_t>(v);
  }
  // Parsed text gets here with negative integers. A number such as 3.0 is stored as a float,
  // matches neither test and is refused below.
  if (value.is_number_integer()) {
    auto v = value.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument(fmt::format("\"{}\" is out of range", what));
    return static_cast<int32_t>(v);
  }
  throw std::invalid_argument(fmt::format("\"{}\" is not an integer", what));
}

int32_t IntMember(const ordered_json& object, const char* name) { return ReadInt32(Member(object, name), name); }

const ordered_json& ArrayMember(const ordered_json& object, const char* name) {
  const ordered_json& v = Member(object, name);
  if (!v.is_array()) throw std::invalid_argument(fmt::format("\"{}\" is not an array", name));
  return v;
}

// ordered_json keeps the order of insertion, so the members appear in the file as they are set
// here.
ordered_json SerializeTile(const SavedTile& tile) {
  ordered_json t = ordered_json::object();
  t["colorNumber"] = tile.ColorNumber;
  t["side"] = SavedGameSerializer::SerializeSide(tile.Side);
  t["row"] = tile.Row;
  t["placed"] = tile.Placed;
  return t;
}

SavedTile DeserializeTile(const ordered_json& t) {
  if (!t.is_object()) throw std::invalid_argument("a tile is not an object");
  SavedTile tile;
  tile.ColorNumber = IntMember(t, "colorNumber");
  const ordered_json& side = Member(t, "side");
  // Checked before get_ref, which would otherwise throw the library's own type error. The
  // exception type matches the one for an unknown side letter.
  if (!side.is_string()) throw std::out_of_range("side: not a string");
  tile.Side = SavedGameSerializer::DeserializeSide(side.get_ref<const std::string&>());
  tile.Row = IntMember(t, "row");
  const ordered_json& placed = Member(t, "placed");
  if (!placed.is_boolean()) throw std::invalid_argument("\"placed\" is not true or false");
  tile.Placed = placed.get<bool>();
  return tile;
}
}  // namespace

std::string_view SavedGameSerializer::SerializeSide(TileSide side) {
  // There is no default case: a value that is neither side leaves the switch and reaches the
  // throw.
  switch (side) {
    case TileSide::Left: return "l";
    case TileSide::Right: return "r";
  }
  throw std::out_of_range(fmt::format("side: {} out of range", static_cast<int32_t>(side)));
}

TileSide SavedGameSerializer::DeserializeSide(std::string_view side) {
  // The match is exact, so "L" or "left" is refused.
  if (side == "l") return TileSide::Left;
  if (side == "r") return TileSide::Right;
  throw std::out_of_range(fmt::format("side: \"{}\" out of range", side));
}

std::string SavedGameSerializer::Serialize(const SavedGame& g) {
  ordered_json j = ordered_json::object();
  j["level"] = g.Level;
  j["attemptIdx"] = g.AttemptIdx;
  j["placementIdx"] = g.PlacementIdx;
  j["timeMsec"] = g.TimeMsec;
  j["correctColors"] = g.CorrectColors;  // [] in the first attempt, never null
  ordered_json tiles = ordered_json::array();
  // A bad side throws here, before any text is returned, so SavedGameFiles::Write reports it
  // without having touched the file.
  for (const SavedTile& t : g.Tiles) tiles.push_back(SerializeTile(t));
  j["tiles"] = std::move(tiles);
  return j.dump();
}

SavedGame SavedGameSerializer::Deserialize(std::string_view json) {
  // Throws on malformed text and on anything that follows the JSON value; SavedGameFiles::Read
  // turns the exception into its problem text.
  ordered_json j = ordered_json::parse(json.begin(), json.end());
  if (!j.is_object()) throw std::invalid_argument("a saved game is not a JSON object");
  SavedGame g;
  g.Level = IntMember(j, "level");
  g.AttemptIdx = IntMember(j, "attemptIdx");
  g.PlacementIdx = IntMember(j, "placementIdx");
  g.TimeMsec = IntMember(j, "timeMsec");
  // Entries are checked for type and 32-bit range only; whether a count makes sense is left to
  // SavedGameCheck.
  for (const ordered_json& c : ArrayMember(j, "correctColors")) g.CorrectColors.push_back(ReadInt32(c, "correctColors"));
  const ordered_json& tiles = ArrayMember(j, "tiles");
  g.Tiles.reserve(tiles.size());
  for (const ordered_json& t : tiles) g.Tiles.push_back(DeserializeTile(t));
  return g;
}

// Needs only the level type, so a file can be checked before its level is at hand. Repeated
// colors, the counts and the time are not looked at; SavedGameCheck::Check covers those.
std::optional<std::string> SavedGameSerializer::Validate(const SavedGame& g, Level::LevelType levelType) {
  // Comes first because the color counts below are looked up by this type and size the vectors.
  if (!Level::LevelTypeMethods::IsValid(levelType)) return "the level type is not supported";
  const int32_t colors = Level::LevelTypeMethods::ColorCount(levelType);
  // A type with 12 colors and 2 locked would have 10 placements, so indexes 0 to 9 pass. A full
  // board keeps the last index and still fits.
  const int32_t placements = colors - Level::LevelTypeMethods::LockedColorCount(levelType);
  constexpr int32_t kAttempts = Board::BoardModel::kAttempts;
  if (g.AttemptIdx < 0 || g.AttemptIdx >= kAttempts)
    return fmt::format("attemptIdx {} is outside 0..{}", g.AttemptIdx, kAttempts - 1);
  if (g.PlacementIdx < 0 || g.PlacementIdx >= placements)
    return fmt::format("placementIdx {} is outside 0..{}", g.PlacementIdx, placements - 1);
  std::vector<int> leftPerRow(static_cast<size_t>(colors), 0);
  std::vector<int> rightPerRow(static_cast<size_t>(colors), 0);
  for (size_t i = 0; i < g.Tiles.size(); ++i) {
    const SavedTile& t = g.Tiles[i];
    if (t.ColorNumber < 0 || t.ColorNumber >= colors)
      return fmt::format("tile {}: colorNumber {} is outside 0..{}", i, t.ColorNumber, colors - 1);
    if (t.Row < 0 || t.Row >= colors) return fmt::format("tile {}: row {} is outside 0..{}", i, t.Row, colors - 1);
    if (t.Side != TileSide::Left && t.Side != TileSide::Right) return fmt::format("tile {}: side is out of range", i);
    // Row indexes the vector, so the range test above must stay ahead of this line.
    auto& count = (t.Side == TileSide::Left ? leftPerRow : rightPerRow)[static_cast<size_t>(t.Row)];
    if (++count > 1) return fmt::format("tile {}: a second {} tile in row {}", i, t.Side == TileSide::Left ? "left" : "right", t.Row);
  }
  // Second tiles were refused above, so finding no zero means exactly one left tile per row. The
  // right side is not tested, as its rows stay empty until a tile is placed there.
  for (int32_t row = 0; row < colors; ++row)
    if (leftPerRow[static_cast<size_t>(row)] == 0) return fmt::format("row {} has no left tile", row);
  return std::nullopt;
}

}  // namespace Game::GameSaver
