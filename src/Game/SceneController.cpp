// SceneController.cpp: the game scene's sequences and its ad places "start" and "menu".
#include "Game/SceneController.h"

#include <exception>

#include "Engine/Ad/InterstitialAdDisplayer.h"
#include "Engine/AudioController.h"
#include "Engine/GameEngine.h"
#include "Engine/TimedLocks.h"
#include "Game/Board/Board.h"
#include "Game/GameController.h"
#include "Game/GameSaver/GameSaver.h"
#include "Game/HelpPanel.h"
#include "Game/Results/ResultsManager.h"
#include "Game/ScreenPositioner.h"
#include "Game/Statistics/StatisticsPanel.h"
#include "Game/TopHeader.h"
#include "Game/WaitIndicator.h"
#include "Game/WriteFailure.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Runtime.h"

namespace Game {

using platform::NextFrame;
using platform::Sequence;
using platform::WaitSeconds;

namespace {

// Runs the game scene as sequences spread over frames: showing it, leaving for the menu and hiding
// it. Showing may play an ad first, then starts the puzzle, slides it in and sets _sceneIsReady,
// which lets the back key work. Leaving closes the statistics, may play an ad and asks the engine
// for the menu; hiding reports its progress through the flags of a shared context. One panel
// serves two messages, a puzzle that cannot be opened and a failed write, and _openFailed and
// _writeFailureShown tell which one is up.
constexpr const char* kLevelUnavailable =
    "This puzzle could not be opened.\n\nPlease go back to the menu and try again later.";

}  // namespace

// Only addresses are kept, so the start scene's objects must outlive this controller.
SceneController::SceneController(const StartObjects& start)
    : _gameEngine(&start.gameEngine),
      _interstitialAdDisplayer(&start.interstitialAdDisplayer),
      _timedLocks(&start.timedLocks),
      _audioController(&start.audioController),
      _resultsManager(&start.resultsManager) {}

void SceneController::Start() { Prepare(); }

void SceneController::Prepare() {
  // Both Start and ShowScene come here. If ShowScene was first, a second pass from Start would
  // hide the canvas and board its sequence may already have shown.
  if (_prepared) return;
  _prepared = true;
  _sceneIsReady = false;
  if (canvas) canvas->gameObject().SetActive(false);
  if (waitIndicator) waitIndicator->gameObject().SetActive(false);
  if (board) board->gameObject().SetActive(false);
  if (openFailedPanel) openFailedPanel->SetActive(false);
}

void SceneController::Update() {
  // Runs ahead of the readiness test, so a failed write is reported even while the scene is still
  // opening.
  FollowWriteFailures();
  // Not while an ad is on screen: a second exit would switch to the menu behind it.
  if (!_sceneIsReady || _writeFailureShown || !runtime().input().backDown() || AdOnScreen()) return;
  // A help panel already closing does not hold the key: a second press during its closing goes on
  // to the menu.
  if (helpPanel && helpPanel->visible && !helpPanel->closing) {
    helpPanel->Close();  // read, then back to the puzzle
    return;
  }
  ExitToMainMenu();
}

void SceneController::OnDestroy() {
  // The card must not leave the next scene's input shut.
  if (_writeFailureShown) _gameEngine->GamePlayBlocked = false;
}

void SceneController::FollowWriteFailures() {
  // The panel is then showing that the puzzle could not be opened, and a write failure must not
  // replace its text or button.
  if (_openFailed) return;
  const auto* saver = gameController ? gameController->gameSaver : nullptr;
  const auto message = WriteFailureMessage(*_resultsManager, saver, runtime().TryService<platform::Prefs>());
  if (!message) {
    // The failure is over: the card goes away by itself, and the next failure will be told again.
    _writeFailureTold = false;
    if (_writeFailureShown) HideWriteFailure();
    return;
  }
  // This runs every frame while the failure lasts; without the flag the card would come back right
  // after the player pressed Continue.
  if (_writeFailureTold) return;
  _writeFailureTold = _writeFailureShown = true;
  if (openFailedText) openFailedText->text = *message;
  if (openFailedButtonLabel) openFailedButtonLabel->text = "Continue";
  if (openFailedPanel) openFailedPanel->SetActive(true);
  _gameEngine->GamePlayBlocked = true;
}

void SceneController::HideWriteFailure() {
  // _writeFailureTold stays set on purpose of the check in FollowWriteFailures: only the end of
  // the failure resets it, not the closing of the card.
  _writeFailureShown = false;
  if (openFailedPanel) openFailedPanel->SetActive(false);
  _gameEngine->GamePlayBlocked = false;
}

void SceneController::OnSorryButtonClick() {
  _audioController->PlayClickUi();
  // The panel's one button means "Continue" on the write failure card and "Back to menu"
  // otherwise.
  if (_writeFailureShown)
    HideWriteFailure();
  else
    ExitToMainMenu();
}

bool SceneController::AdOnScreen() const { return _interstitialAdDisplayer->Showing; }

void SceneController::ShowScene(Engine::Scenes::SceneName) {
  // The manager may show a scene loaded with the start scene before its first frame.
  Prepare();
  StartSequence(ShowSceneSequence());
}

void SceneController::HideScene(Engine::Scenes::SceneName, std::shared_ptr<Engine::Scenes::HideSceneContext> context) {
  StartSequence(HideSceneSequence(std::move(context)));
}

void SceneController::OnMenuButtonClick() {
  if (!_timedLocks->CanLock("menu_click", 1)) return;
  _audioController->PlayClickUi();
  ExitToMainMenu();
}

void SceneController::ExitToMainMenu() { StartSequence(ExitToMainMenuSequence()); }

bool SceneController::InterstitialNotShownInThisAndPreviousSession() const {
  return !_interstitialAdDisplayer->ShownInPreviousSession() &&
         !_interstitialAdDisplayer->ShownInThisSession();
}

bool SceneController::InterstitialShouldBeShown() const {
  return _interstitialAdDisplayer->ShouldBeShown();
}

Sequence SceneController::ShowSceneSequence() {
  const bool thirdRunOrLater = _gameEngine->prefsManager().GetTimesRun() >= kTimesRunBeforeStartAds;
  // An ad in either this or the previous session rules out the start ad, whatever the displayer's
  // own rule says.
  if (thirdRunOrLater && InterstitialNotShownInThisAndPreviousSession() && InterstitialShouldBeShown()) {
    // The canvas and board are still hidden by Prepare during this delay and the ad, and the
    // puzzle starts only afterwards.
    co_await WaitSeconds{kStartAdDelay};
    co_await DisplayInterstitialSequence("start");
  }

  if (canvas) canvas->gameObject().SetActive(true);
  screenPositioner->Position();
  board->gameObject().SetActive(true);
  bool failed = false;
  try {
    gameController->StartGame();
  } catch (const std::exception& e) {
    // The exception ends here, so a puzzle that will not open becomes a message to the player
    // rather than an error leaving the sequence.
    platform::Log().error("{}: the puzzle cannot be opened: {}", gameObject().Path(), platform::Abbreviate(e.what()));
    failed = true;
  }
  if (failed) {
    // The scene never becomes ready: the back key stays off, the header's menu button works.
    ShowOpenFailure(kLevelUnavailable);
    co_return;
  }
  board->SlideFromRight();
  topHeader->SlideFromTop();

  co_await WaitSeconds{kSlideDuration};
  // Set only after the slide's time has passed, so the back key cannot start an exit while the
  // board is still coming in.
  _sceneIsReady = true;
  co_await NextFrame{};
}

void SceneController::ShowOpenFailure(const std::string& message) {
  // Nothing here clears this again: from now on FollowWriteFailures leaves the panel alone.
  _openFailed = true;
  board->gameObject().SetActive(false);
  if (openFailedText) openFailedText->text = message;
  if (openFailedButtonLabel) openFailedButtonLabel->text = "Back to menu";
  if (openFailedPanel) openFailedPanel->SetActive(true);
}

Sequence SceneController::DisplayInterstitialSequence(std::string place) {
  _interstitialAdDisplayer->Show(place);
  Engine::Ad::InterstitialAdDisplayer* ads = _interstitialAdDisplayer;
  co_await platform::WaitWhile{[ads] { return ads->Showing; }};
}

Sequence SceneController::ExitToMainMenuSequence() {
  if (statisticsPanel && statisticsPanel->visible) {
    statisticsPanel->Close();
    Statistics::StatisticsPanel* panel = statisticsPanel;
    // Holds the exit until the panel has finished closing, so that neither the ad nor the menu
    // comes up over it.
    co_await platform::WaitWhile{[panel] { return panel->visible; }};
  }
  if (InterstitialShouldBeShown()) {
    co_await DisplayInterstitialSequence("menu");
    // With canvas and board switched off after the ad there is nothing left to slide out. The flag
    // must be set before OpenMainMenu, since HideSceneSequence reads it to choose its short way.
    _fastSceneHide = true;
    if (canvas) canvas->gameObject().SetActive(false);
    if (board) board->gameObject().SetActive(false);
  }
  _gameEngine->OpenMainMenu();
}

Sequence SceneController::HideSceneSequence(std::shared_ptr<Engine::Scenes::HideSceneContext> context) {
  // The sequence's own shared_ptr parameter keeps the context alive across the waits, so the plain
  // pointer stays valid to the end.
  Engine::Scenes::HideSceneContext* flags = context.get();
  if (_fastSceneHide) {
    flags->CanShowNextScene = true;
    // Even the short way leaves a frame between the two flags, so the next scene may show before
    // this one may be unloaded.
    co_await NextFrame{};
    flags->CanUnloadScene = true;
    co_return;
  }
  topHeader->SlideToTop();
  board->SlideToRight();
  // The next scene may appear while this one is still sliding out. Unloading is allowed
  // kUnloadAfter later, so the scene stays loaded for the sum of both waits.
  co_await WaitSeconds{kShowNextSceneAfter};
  flags->CanShowNextScene = true;
  co_await WaitSeconds{kUnloadAfter};
  flags->CanUnloadScene = true;
}

}  // namespace Game
