// savedgame_fuzz.cpp: the saved-game reader and its check; only a game a board can take gets through.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "Game/GameSaver/SavedGameSerializer.h"
#include "Game/Level/LevelTypeMethods.h"

using Game::GameSaver::SavedGame;
using Game::GameSaver::SavedGameSerializer;
using Game::Level::LevelType;
using Game::Level::LevelTypeMethods;

namespace {
// What a board relies on when it takes a saved game: every index it will use is in range.
void CheckBoardCanTake(const SavedGame& g, LevelType type) {
  const int32_t colors = LevelTypeMethods::ColorCount(type);
  const int32_t placements = colors - LevelTypeMethods::LockedColorCount(type);
  if (g.AttemptIdx < 0 || g.AttemptIdx > 3) __builtin_trap();
  if (g.PlacementIdx < 0 || g.PlacementIdx >= placements) __builtin_trap();
  std::vector<int> left(static_cast<size_t>(colors)), right(static_cast<size_t>(colors));
  for (const auto& t : g.Tiles) {
    if (t.ColorNumber < 0 || t.ColorNumber >= colors || t.Row < 0 || t.Row >= colors) __builtin_trap();
    auto& count = (t.Side == Game::Board::TileSide::Left ? left : right)[static_cast<size_t>(t.Row)];
    if (++count > 1) __builtin_trap();
  }
  for (int v : left)
    if (v != 1) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view json(reinterpret_cast<const char*>(data), size);
  SavedGame game;
  try {
    game = SavedGameSerializer::Deserialize(json);
  } catch (const std::exception&) {
    return 0;
  }
  // Whatever was read writes out and reads back equal.
  std::string written = SavedGameSerializer::Serialize(game);
  if (SavedGameSerializer::Deserialize(written) != game) __builtin_trap();
  for (int32_t t = 0; t < 7; ++t) {
    auto type = static_cast<LevelType>(t);
    if (!SavedGameSerializer::Validate(game, type)) CheckBoardCanTake(game, type);
  }
  if (!SavedGameSerializer::Validate(game, static_cast<LevelType>(7))) __builtin_trap();
  return 0;
}
