// Board.h: the puzzle being played: tiles, slots, the attempt cycle and the measured time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Game/Board/TileColor.h"
#include "Game/Board/TileSide.h"
#include "Game/GameSaver/SavedGameBoard.h"
#include "Game/Results/ResultState.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sequence.h"

namespace platform {
class GameObject;
}

namespace Game {
class ScreenPositioner;
namespace Level {
struct LevelData;
}
}  // namespace Game

namespace Game::Board {

class BoardHeader;
class BoardReports;
class Slot;
class Tile;

// Rows count from 0 at the top; a colour's number is the row it belongs in. Every sequence of
// the board keeps `blocked` true, so input reaches the board only while a tile is offered.
class Board : public platform::Component, public GameSaver::SavedGameBoard {
 public:
  using Template = std::function<void(platform::GameObject&)>;

  static constexpr int32_t kAttempts = 4;
  static constexpr float kAfterLoadDelay = 0.3f;  // before the first offer of a (re)opened puzzle
  static constexpr float kJudgeDelay = 0.5f;      // after the last placement of an attempt
  static constexpr float kEndDelay = 0.25f;       // before reporting the end of the game
  static constexpr float kSlideDuration = 0.5f;   // the whole board in and out with its scene

  // Set when the scene is built.
  BoardReports* gameController = nullptr;
  ScreenPositioner* screenPositioner = nullptr;
  BoardHeader* topHeader = nullptr;
  Template tileTemplate;  // builds a tile (a Tile component and its sprites) under a parent
  Template slotTemplate;  // builds a slot (a Slot component and its outline)

  int32_t attemptIdx = 0;    // 0..3
  int32_t placementIdx = 0;  // index into the placement order of the tile on offer
  bool blocked = true;       // no slot choice accepted
  int32_t timeMsec = 0;      // thinking time: from each offer to its slot choice
  std::vector<int32_t> correctColors;  // one count per judged attempt, locked colours included

  void LoadLevel(const Level::LevelData& levelData);
  void StartFirstAttempt();
  void StartNextPlacement(bool afterSceneLoad);
  // Only for an enabled slot while not blocked: the caller checks both.
  void PlaceAtSlot(Slot& slot);
  Slot* GetSlotAtWorldPosition(platform::Vec3 position) const;
  std::vector<Tile*> GetTiles() const { return _tiles; }
  void StartNextAttempt();
  void GameOverAfterLoad(Results::ResultState resultState);
  // A board restored from the save made as its game ended has no placement left: Finished
  // when solved, Lost after the fourth attempt; none while a tile is still to be placed.
  std::optional<Results::ResultState> EndedGameOutcome() const;
  void SlideToRight();
  void SlideFromRight();

  // The saved game, as the saved-game store reads and writes it.
  GameSaver::SavedGame CaptureSavedGame() const override;
  // Throws std::out_of_range, leaving the board as it was, when a saved tile names a colour or
  // row the level does not have.
  void LoadSavedGame(const GameSaver::SavedGame& savedGame) override;

  const std::vector<Slot*>& slots() const { return _slots; }
  const std::vector<int32_t>& lockedColors() const { return _lockedColors; }  // also the locked rows
  // The thinking time as the rules count it up to this frame: `timeMsec`, plus the time since
  // the offer while a tile waits for its slot.
  int32_t RunningTimeMsec() const;
  int32_t colorCount() const { return static_cast<int32_t>(_colors.size()); }
  Tile* offeredTile() const { return _placedTile; }

 protected:
  void Awake() override;

 private:
  platform::Sequence PlacementSequence(bool afterSceneLoad);
  platform::Sequence PlaceSequence(Slot* slot);
  platform::Sequence NextAttemptSequence();
  platform::Sequence EndSequence(Results::ResultState outcome);
  platform::Sequence EndStateSequence(Results::ResultState resultState);
  // Awaited with a predicate over a list kept in the sequence: g++ 12 frees a list handed by
  // value to a nested sequence twice.
  static bool NoneTweening(const std::vector<Tile*>& tiles);
  // What the time since the offer adds to `timeMsec`: whole ms, halves to even, never below
  // zero and never past the 32 bits of the sum.
  int32_t MsecSinceOffer() const;

  std::vector<int32_t> PreparePlacementOrder() const;
  Tile* CreateTile(const std::shared_ptr<TileColor>& tileColor, TileSide side, float x, int32_t row);
  Slot* CreateSlot(float x, int32_t row);
  void RemoveTile(Tile* tile);
  void RemoveAllTiles();
  Tile* GetPlacementTile() const;
  Tile* GetLeftTileAtRow(int32_t row) const;
  Slot* GetSlotAtRow(int32_t row) const;
  std::vector<Tile*> TilesOnSide(TileSide side) const;
  int32_t GetLeftNotPlacedTilesCount() const;
  int32_t GetCorrectColorCount() const;
  bool IsSolved() const;
  bool IsRowLocked(int32_t row) const;

  std::vector<std::shared_ptr<TileColor>> _colors;  // index = colour number
  std::vector<Tile*> _tiles;                        // creation order; children of the board
  std::vector<Slot*> _slots;                        // index = row
  std::vector<int32_t> _lockedColors;               // also the locked rows
  std::vector<int32_t> _placementOrder;             // rows offered in every attempt, in order
  Tile* _placedTile = nullptr;                      // the left tile offered last
  platform::Vec3 _initialPosition;
  double _placementStartTime = 0;  // unscaled frame clock at the offer
};

}  // namespace Game::Board
