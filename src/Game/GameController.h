// GameController.h: runs one puzzle in the game scene, from opening to the statistics at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Game/Board/BoardReports.h"
#include "Game/Level/LevelData.h"
#include "Game/Level/LevelType.h"
#include "Game/Results/ResultState.h"
#include "Game/StartObjects.h"
#include "platform/Component.h"
#include "platform/Sequence.h"

namespace Game {

namespace Board {
class Board;
}
namespace GameSaver {
class GameSaver;
}
namespace Statistics {
class StatisticsPanel;
}
class Notice;
class ScreenPositioner;
class TopHeader;

// Sits on the game scene's object "Controllers". Keeps no game state of its own: whether the
// puzzle runs or is over is read from the stored result when it opens, then it is the board's.
class GameController : public platform::Component, public Board::BoardReports {
 public:
  static constexpr const char* kObjectName = "Controllers";
  static constexpr float kStatisticsDelay = 0.2f;  // after the board's end-of-game sequence
  static GameController* Get();

  // Also hands the start scene's root the way to open puzzles here (GameEngine::openPuzzle).
  explicit GameController(const StartObjects& start);

  // Set in the scene.
  Board::Board* board = nullptr;
  Statistics::StatisticsPanel* statisticsPanel = nullptr;
  ScreenPositioner* screenPositioner = nullptr;
  GameSaver::GameSaver* gameSaver = nullptr;
  TopHeader* topHeader = nullptr;
  Notice* notice = nullptr;  // tells that a saved game was set aside

  void InitGame(Level::LevelType levelType, int32_t levelNumber);
  // Opens the stored puzzle. Throws when the level cannot be read (nothing is stored, the board
  // is untouched). A saved game that cannot be used is set aside with a notice and the puzzle
  // opens without it: fresh, or in its end state when its result has ended.
  void StartGame();
  void OnStatisticsClick();

  // The board's reports.
  void UpdateResult(Results::ResultState state, int32_t timeMsec, int32_t attempts,
                    const std::vector<int32_t>& correctColors) override;
  void SaveGame(const GameSaver::SavedGame& game) override;
  void GameOver() override;
  void UpdateTopHeaderLabels() override;

  // "n12_123": the level type's id, "_", the level number.
  std::string LevelValue() const;
  Level::LevelType levelType() const { return _levelType; }
  int32_t levelNumber() const { return _levelNumber; }

 private:
  void AddResultIfNotExists(Results::ResultState state, int32_t attempts);
  void LoadGame(const Level::LevelData& level);
  platform::Sequence GameOverSequence();

  // The start scene's, given when the scene is built; never null.
  Results::ResultsManager* _resultsManager;
  Engine::TimedLocks* _timedLocks;
  Engine::AudioController* _audioController;
  Engine::Ad::InterstitialAdDisplayer* _interstitialAdDisplayer;
  StatsClient::StatsSender* _statsSender;

  Level::LevelType _levelType = Level::LevelType::Tutorial8;
  int32_t _levelNumber = 0;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);  // the root's hook does nothing once this is gone
};

}  // namespace Game
