// GameController.cpp: opening a puzzle, recording the board's reports, the statistics at the end.
#include "Game/GameController.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Engine/Ad/InterstitialAdDisplayer.h"
#include "Engine/AudioController.h"
#include "Engine/GameEngine.h"
#include "Engine/TimedLocks.h"
#include "Game/Board/Board.h"
#include "Game/GameSaver/GameSaver.h"
#include "Game/GameSaver/SavedGameCheck.h"
#include "Game/Notice.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Results/ResultsManager.h"
#include "Game/ScreenPositioner.h"
#include "Game/Statistics/StatisticsPanel.h"
#include "Game/TopHeader.h"
#include "Game/Utils/NumberFormat.h"
#include "Game/Utils/TextCase.h"
#include "StatsClient/StatsSender.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Game {

using Level::LevelTypeMethods;
using Results::Result;
using Results::ResultState;

// Opens a puzzle on the board and passes the board's reports on to the stored results, the save
// and the statistics panel. InitGame, which the start scene reaches through the openPuzzle hook,
// only notes the level and has to run before StartGame. StartGame loads the level and prepares the
// board, then LoadGame picks an ended board, a first attempt or a resumed game. After that the
// overrides take the board's results, saves and end of game, and GameOver opens the statistics
// after a short wait.
GameController* GameController::Get() {
  return platform::Runtime::Current().FindComponent<GameController>(kObjectName);
}

GameController::GameController(const StartObjects& start)
    : _resultsManager(&start.resultsManager),
      _timedLocks(&start.timedLocks),
      _audioController(&start.audioController),
      _interstitialAdDisplayer(&start.interstitialAdDisplayer),
      _statsSender(&start.statsSender) {
  // The hook is kept outside this controller and can outlive it. It holds only a weak pointer to
  // `_alive`, which expires with the controller, so a late call logs an error instead of using a
  // dead `this`.
  start.gameEngine.openPuzzle = [this, alive = std::weak_ptr<int>(_alive)](Level::LevelType levelType, int32_t levelNumber) {
    if (alive.expired()) {
      platform::Log().error("the game scene that was to open the puzzle is gone; the puzzle is not opened");
      return;
    }
    InitGame(levelType, levelNumber);
  };
}

void GameController::InitGame(Level::LevelType levelType, int32_t levelNumber) {
  _levelType = levelType;
  _levelNumber = levelNumber;
}

std::string GameController::LevelValue() const {
  return LevelTypeMethods::GetId(_levelType) + "_" + std::to_string(_levelNumber);
}

void GameController::StartGame() {
  // A damaged record fails here, alone, instead of reaching the board.
  const Level::LevelData levelData = Level::LevelLoader::LoadPlayable(_levelType, _levelNumber);
  // The layout gets the number of colours before the board loads the level, because tiles read
  // their size and place from it.
  screenPositioner->StartGame(static_cast<int32_t>(levelData.Colors.size()), LevelTypeMethods::IsTutorial(_levelType));
  board->LoadLevel(levelData);
  AddResultIfNotExists(ResultState::Started, 0);
  LoadGame(levelData);
  _statsSender->Event("started", {{"level", LevelValue()}});
}

void GameController::AddResultIfNotExists(ResultState state, int32_t attempts) {
  // A stored result is left as it is, so opening a finished puzzle again does not turn it back to
  // Started.
  if (_resultsManager->GetResult(_levelType, _levelNumber)) return;
  _resultsManager->Add(Result(_levelType, _levelNumber, state, 0, attempts, {0}));
}

void GameController::LoadGame(const Level::LevelData& level) {
  using GameSaver::SavedGameCheck;
  const std::optional<Result> result = _resultsManager->GetResult(_levelType, _levelNumber);
  // The stored result decides before the save does: a Finished or Lost puzzle opens at its end
  // even if its save is absent or disagrees.
  const bool over = result && (result->State == ResultState::Finished || result->State == ResultState::Lost);
  GameSaver::SavedGameLookup saved = gameSaver->Find(_levelType, _levelNumber, level);
  if (saved.setAside && notice) notice->Show("A saved game could not be read; it has been kept aside.");
  const auto colors = static_cast<int32_t>(level.Colors.size());
  if (over) {
    // The end as it was saved, or, without that save, rebuilt from the level and the result.
    if (!saved.game || SavedGameCheck::EndedOutcome(*saved.game, colors) != result->State)
      saved.game = SavedGameCheck::EndBoard(level, *result);
    // `saved.game` holds a value by now, either the save that matches the result or the one from
    // EndBoard.
    board->LoadSavedGame(*saved.game);
    UpdateTopHeaderLabels();
    board->GameOverAfterLoad(result->State);
    return;
  }
  if (!saved.game) {
    UpdateTopHeaderLabels();
    board->StartFirstAttempt();
    return;
  }
  board->LoadSavedGame(*saved.game);
  // The labels read the attempt from the board's model, so they are set after the saved game is
  // loaded into it.
  UpdateTopHeaderLabels();
  const Board::BoardModel& model = board->model();
  // The model counts attempts from 0 and the result from 1: an `attemptIdx` of 2 is stored as 3
  // attempts.
  if (const auto ended = model.Outcome()) {
    // The game ended after its last save but its result never reached the disk (the app
    // was stopped between the two writes): no tile is left to offer, so store the end now.
    UpdateResult(*ended, model.timeMsec(), model.attemptIdx() + 1, model.correctColors());
    board->GameOverAfterLoad(*ended);
  } else {
    board->StartNextPlacement(true);
  }
}

void GameController::UpdateResult(ResultState state, int32_t timeMsec, int32_t attempts,
                                  const std::vector<int32_t>& correctColors) {
  // Only an end is sent as an event, while the result is updated for Started as well. Correct
  // colours 0, 2 and 5 go out as "0,2,5".
  if (state != ResultState::Started) {
    _statsSender->Event(state == ResultState::Finished ? "finished" : "lost",
                        {{"level", LevelValue()},
                         {"correct", fmt::format("{}", fmt::join(correctColors, ","))},
                         {"time", Utils::NumberFormat::SecondsOneDecimal(timeMsec)}});
  }
  _resultsManager->UpdateResult(Result(_levelType, _levelNumber, state, timeMsec, attempts, correctColors));
}

void GameController::SaveGame(const GameSaver::SavedGame& game) { gameSaver->Save(_levelType, _levelNumber, game); }

void GameController::GameOver() {
  if (_resultsManager->EnoughLevelsForAds()) _interstitialAdDisplayer->EnoughSolvedLevels();
  StartSequence(GameOverSequence());
}

platform::Sequence GameController::GameOverSequence() {
  // The level shown is read after this wait, so an InitGame during it would change which
  // statistics open.
  co_await platform::WaitSeconds{kStatisticsDelay};
  statisticsPanel->Show(_levelType, _levelNumber);
  topHeader->EnableButtons();
}

void GameController::UpdateTopHeaderLabels() {
  topHeader->SetLabels(Utils::TextCase::ToUpper(LevelTypeMethods::GetLabel(_levelType)),
                       std::to_string(board->model().attemptIdx() + 1) + " / " + std::to_string(Board::BoardModel::kAttempts));
}

void GameController::OnStatisticsClick() {
  // A puzzle on its way out opens nothing more (no click either).
  if (!statisticsPanel->CanOpen()) return;
  // Both checks come before the click sound, so a refused press stays silent.
  if (!_timedLocks->CanLock("statistics", 0.5f)) return;
  _audioController->PlayClickUi();
  statisticsPanel->Show(_levelType, _levelNumber);
}

}  // namespace Game
