// Board.h: the puzzle on screen: tiles and slots that follow the rules model through the attempts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Game/Board/BoardModel.h"
#include "Game/Board/TileColor.h"
#include "Game/Board/TileSide.h"
#include "Game/GameSaver/SavedGame.h"
#include "Game/Results/ResultState.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Sequence.h"

namespace platform {
class GameObject;
}
namespace Engine {
class ViewSettings;
}

namespace Engine::Ui {
class TurnNotice;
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

// The view of a BoardModel: the model decides every move at once and owns every counter (read
// them through model()); the board animates each move over the following frames and reports it
// to the game flow. Its one counter of its own is how many judged counts it shows yet (a judged
// attempt's count appears once the pause after it is over). Every sequence of the board keeps
// `blocked` true, so input reaches the board only while a tile is offered.
class Board : public platform::Component {
 public:
  using Template = std::function<void(platform::GameObject&)>;

  static constexpr float kAfterLoadDelay = 0.3f;  // before the first offer of a (re)opened puzzle
  static constexpr float kJudgeDelay = 0.5f;      // after the last placement of an attempt
  static constexpr float kEndDelay = 0.25f;       // before reporting the end of the game
  static constexpr float kSlideDuration = 0.5f;   // the whole board in and out with its scene

  // The start scene's view settings (the colour-vision help each level is shown with); they
  // outlive the board.
  explicit Board(const Engine::ViewSettings& viewSettings) : _viewSettings(viewSettings) {}

  // Set when the scene is built.
  BoardReports* gameController = nullptr;
  ScreenPositioner* screenPositioner = nullptr;
  BoardHeader* topHeader = nullptr;
  // While it stands (a phone on its side) the puzzle waits: an offer's time stands still.
  const Engine::Ui::TurnNotice* turnNotice = nullptr;
  Template tileTemplate;  // builds a tile (a Tile component and its sprites) under a parent
  Template slotTemplate;  // builds a slot (a Slot component and its outline)

  bool blocked = true;  // no slot choice accepted

  void LoadLevel(const Level::LevelData& levelData);
  void StartFirstAttempt();
  void StartNextPlacement(bool afterSceneLoad);
  // Only for an enabled slot while not blocked: the caller checks both.
  void PlaceAtSlot(Slot& slot);
  Slot* GetSlotAtWorldPosition(platform::Vec3 position) const;
  std::vector<Tile*> GetTiles() const { return _tiles; }
  void GameOverAfterLoad(Results::ResultState resultState);
  void SlideToRight();
  void SlideFromRight();

  // The board as it stands, as the saved-game store writes it (level number 0).
  GameSaver::SavedGame CaptureSavedGame() const { return _model.ToSavedGame(0); }
  // Rebuilds counters, time and tiles from a game that passed the saved-game check (the game
  // controller restores only what GameSaver::Find returns). Throws std::out_of_range, leaving
  // the board as it was, when a saved tile names a colour or row the level does not have.
  void LoadSavedGame(const GameSaver::SavedGame& savedGame);

  // The rules' state: what the last move decided, ahead of the animations.
  const BoardModel& model() const { return _model; }
  const std::vector<Slot*>& slots() const { return _slots; }
  // The model's counts of the judged attempts, as far as the player has seen them.
  std::span<const int32_t> shownCorrectColors() const;
  // The thinking time as the rules count it up to this frame: the model's, plus the time since
  // the offer while a tile waits for its slot.
  int32_t RunningTimeMsec() const;
  int32_t colorCount() const { return _model.colorCount(); }
  Tile* offeredTile() const { return _placedTile; }

 protected:
  void Awake() override;
  // A timed offer's time so far is saved every second: a reload or a crash costs at most
  // that second, not the whole offer.
  void Update() override;

 private:
  const Engine::ViewSettings& _viewSettings;
  platform::Sequence PlacementSequence(bool afterSceneLoad);
  platform::Sequence PlaceSequence(Slot* slot);
  platform::Sequence NextAttemptSequence(Judgement judged);
  platform::Sequence EndSequence(Judgement judged);
  platform::Sequence EndStateSequence(Results::ResultState resultState);
  // Awaited with a predicate over a list kept in the sequence: g++ 12 frees a list handed by
  // value to a nested sequence twice.
  static bool NoneTweening(const std::vector<Tile*>& tiles);
  double MsecSinceOffer() const;  // unscaled, unrounded

  void ShowJudgements();  // every count the model has judged is shown from now on
  void SaveGame() const;
  Tile* CreateTile(const std::shared_ptr<TileColor>& tileColor, TileSide side, float x, int32_t row);
  Slot* CreateSlot(float x, int32_t row);
  void RemoveTile(Tile* tile);
  void RemoveAllTiles();
  Tile* GetLeftTileAtRow(int32_t row) const;
  Slot* GetSlotAtRow(int32_t row) const;
  std::vector<Tile*> TilesOnSide(TileSide side) const;

  BoardModel _model;
  std::vector<std::shared_ptr<TileColor>> _colors;  // index = colour number
  std::vector<Tile*> _tiles;                        // the model's tiles as drawn; children of the board
  std::vector<Slot*> _slots;                        // index = row
  Tile* _placedTile = nullptr;                      // the left tile offered last
  platform::Vec3 _initialPosition;
  double _placementStartTime = 0;  // unscaled frame clock at the offer
  double _offerSecondsSaved = 0;   // of the offer in progress, in the saved game
  bool _timed = false;             // against the clock
  size_t _shownJudged = 0;         // how many of the model's judged counts the player sees
};

}  // namespace Game::Board
