// savedgame_fuzz.cpp: the saved-game reader and its checks; only a game a board can take gets through,
// and a game the whole check accepts restores to a board that offers a tile or shows its end.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "Game/GameSaver/SavedGameCheck.h"
#include "Game/GameSaver/SavedGameSerializer.h"
#include "Game/Level/LevelTypeMethods.h"

using Game::GameSaver::SavedGame;
using Game::GameSaver::SavedGameCheck;
using Game::GameSaver::SavedGameSerializer;
using Game::Level::LevelType;
using Game::Level::LevelTypeMethods;

namespace {
using Game::Board::TileSide;

// What a board relies on when it takes a saved game: every index it will use is in range.
void CheckBoardCanTake(const SavedGame& g, LevelType type) {
  const int32_t colors = LevelTypeMethods::ColorCount(type);
  const int32_t placements = colors - LevelTypeMethods::LockedColorCount(type);
  if (g.AttemptIdx < 0 || g.AttemptIdx > 3) __builtin_trap();
  if (g.PlacementIdx < 0 || g.PlacementIdx >= placements) __builtin_trap();
  std::vector<int> left(static_cast<size_t>(colors)), right(static_cast<size_t>(colors));
  for (const auto& t : g.Tiles) {
    if (t.ColorNumber < 0 || t.ColorNumber >= colors || t.Row < 0 || t.Row >= colors) __builtin_trap();
    auto& count = (t.Side == TileSide::Left ? left : right)[static_cast<size_t>(t.Row)];
    if (++count > 1) __builtin_trap();
  }
  for (int v : left)
    if (v != 1) __builtin_trap();
}

// The locked colours a level of the type may have: the first and last rows always, and one
// more in the middle for the types with three.
std::vector<int32_t> LockedOf(LevelType type) {
  const int32_t colors = LevelTypeMethods::ColorCount(type);
  if (LevelTypeMethods::LockedColorCount(type) == 2) return {0, colors - 1};
  return {0, colors / 2, colors - 1};
}

// A slow, plain model of the board after the restore, played on to the end of the attempt:
// a game that passed the whole check either shows an end (every colour placed, solved or in
// its last attempt) or offers the tile of the next unlocked row, unplaced, with a free slot
// for it, and so on for every placement left in the attempt.
void CheckRestoredBoardPlays(const SavedGame& g, int32_t colors, const std::vector<int32_t>& locked) {
  struct Left {
    int32_t color = -1;
    bool placed = false;
  };
  std::vector<Left> left(static_cast<size_t>(colors));
  std::vector<int32_t> right(static_cast<size_t>(colors), -1);
  for (const auto& t : g.Tiles) {
    if (t.Side == TileSide::Left) left[static_cast<size_t>(t.Row)] = {t.ColorNumber, t.Placed};
    else right[static_cast<size_t>(t.Row)] = t.ColorNumber;
  }
  std::vector<int32_t> order;
  for (int32_t row = 0; row < colors; ++row)
    if (std::find(locked.begin(), locked.end(), row) == locked.end()) order.push_back(row);
  auto unplaced = [&] { return std::count_if(left.begin(), left.end(), [](const Left& l) { return !l.placed; }); };
  auto correct = [&] {
    int32_t n = 0;
    for (int32_t row = 0; row < colors; ++row) n += right[static_cast<size_t>(row)] == row;
    return n;
  };

  const auto ended = SavedGameCheck::EndedOutcome(g, colors);
  if (unplaced() == 0) {
    // Nothing to offer: the board must show the end, and the end must be the board's own.
    if (!ended) __builtin_trap();
    if ((*ended == Game::Results::ResultState::Finished) != (correct() == colors)) __builtin_trap();
    if (*ended == Game::Results::ResultState::Lost && g.AttemptIdx != 3) __builtin_trap();
    if (g.CorrectColors.size() != static_cast<size_t>(g.AttemptIdx) + 1) __builtin_trap();
    return;
  }
  if (ended) __builtin_trap();
  if (g.CorrectColors.size() != static_cast<size_t>(g.AttemptIdx)) __builtin_trap();
  for (size_t idx = static_cast<size_t>(g.PlacementIdx);; ++idx) {
    if (idx >= order.size()) __builtin_trap();  // the board would read past its placement order
    Left& offered = left[static_cast<size_t>(order[idx])];
    if (offered.placed) __builtin_trap();  // a tile placed twice
    auto slot = std::find(right.begin(), right.end(), -1);
    if (slot == right.end()) __builtin_trap();  // no free slot: nothing the player can do
    *slot = offered.color;
    offered.placed = true;
    if (unplaced() == 0) break;
  }
  if (std::find(right.begin(), right.end(), -1) != right.end()) __builtin_trap();  // every row filled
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
    const std::vector<int32_t> locked = LockedOf(type);
    const int32_t colors = LevelTypeMethods::ColorCount(type);
    if (SavedGameCheck::Check(game, colors, locked)) continue;
    // Whatever the whole check accepts, the type's own check accepts too, and the board plays.
    if (SavedGameSerializer::Validate(game, type)) __builtin_trap();
    CheckRestoredBoardPlays(game, colors, locked);
  }
  if (!SavedGameSerializer::Validate(game, static_cast<LevelType>(7))) __builtin_trap();
  return 0;
}
