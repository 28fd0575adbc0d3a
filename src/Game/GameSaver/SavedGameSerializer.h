// SavedGameSerializer.h: SavedGame <-> compact JSON, and the check that a board can take it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Game/GameSaver/SavedGame.h"
#include "Game/Level/LevelType.h"

namespace Game::GameSaver {

// {"level":46,"attemptIdx":1,"placementIdx":3,"timeMsec":5120,"correctColors":[5],
//  "tiles":[{"colorNumber":0,"side":"l","row":4,"placed":true},...]}
class SavedGameSerializer {
 public:
  // Throws std::out_of_range naming "side" for a side other than Left/Right.
  static std::string Serialize(const SavedGame& savedGame);
  // Throws on text that is not JSON, a member missing or of the wrong type, an integer outside
  // 32 bits, or a side other than "l"/"r" (std::out_of_range naming "side").
  static SavedGame Deserialize(std::string_view json);

  // Why a board of `levelType` cannot be set up from `savedGame`, or nullopt when it can: every
  // colour number and row within the level's colours, exactly one left tile per row, at most
  // one right tile per row, the attempt index within the four attempts and the placement index
  // within the placements of one attempt.
  static std::optional<std::string> Validate(const SavedGame& savedGame, Level::LevelType levelType);

  static std::string_view SerializeSide(Board::TileSide side);
  static Board::TileSide DeserializeSide(std::string_view side);
};

}  // namespace Game::GameSaver
