// SceneController.cpp: the game scene's sequences and its ad places "start" and "menu".
#include "Game/SceneController.h"

#include <exception>

#include "Engine/Ad/InterstitialAdDisplayer.h"
#include "Engine/AudioController.h"
#include "Engine/GameEngine.h"
#include "Engine/TimedLocks.h"
#include "Game/Board/Board.h"
#include "Game/GameController.h"
#include "Game/ScreenPositioner.h"
#include "Game/Statistics/StatisticsPanel.h"
#include "Game/TopHeader.h"
#include "Game/WaitIndicator.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"

namespace Game {

using platform::NextFrame;
using platform::Sequence;
using platform::WaitSeconds;

namespace {

constexpr const char* kLevelUnavailable =
    "This puzzle could not be opened.\n\nPlease go back to the menu and try again later.";
constexpr const char* kSavedGameUnreadable =
    "Your saved game of this puzzle could not be read.\n\nIt has been kept aside; the puzzle starts afresh the "
    "next time you open it.";

}  // namespace

void SceneController::Awake() {
  _gameEngine = Engine::GameEngine::Get();
  _interstitialAdDisplayer = Engine::Ad::InterstitialAdDisplayer::Get();
  _timedLocks = Engine::TimedLocks::Get();
  _audioController = Engine::AudioController::Get();
  if (!_gameEngine) platform::Log().error("{}: no GameEngine; the way back to the menu is closed", gameObject().Path());
}

void SceneController::Start() { Prepare(); }

void SceneController::Prepare() {
  if (_prepared) return;
  _prepared = true;
  _sceneIsReady = false;
  if (canvas) canvas->gameObject().SetActive(false);
  if (waitIndicator) waitIndicator->gameObject().SetActive(false);
  if (board) board->gameObject().SetActive(false);
  if (openFailedPanel) openFailedPanel->SetActive(false);
}

void SceneController::Update() {
  // Not while an ad is on screen: a second exit would switch to the menu behind it.
  if (_sceneIsReady && runtime().input().backDown() && !AdOnScreen()) ExitToMainMenu();
}

bool SceneController::AdOnScreen() const { return _interstitialAdDisplayer && _interstitialAdDisplayer->Showing; }

void SceneController::ShowScene(Engine::Scenes::SceneName) {
  // The manager may show a scene loaded with the start scene before its first frame.
  Prepare();
  StartSequence(ShowSceneSequence());
}

void SceneController::HideScene(Engine::Scenes::SceneName, std::shared_ptr<Engine::Scenes::HideSceneContext> context) {
  StartSequence(HideSceneSequence(std::move(context)));
}

void SceneController::OnMenuButtonClick() {
  if (!_timedLocks || !_timedLocks->CanLock("menu_click", 1)) return;
  if (_audioController) _audioController->PlayClickUi();
  ExitToMainMenu();
}

void SceneController::ExitToMainMenu() { StartSequence(ExitToMainMenuSequence()); }

bool SceneController::InterstitialNotShownInThisAndPreviousSession() const {
  return _interstitialAdDisplayer && !_interstitialAdDisplayer->ShownInPreviousSession() &&
         !_interstitialAdDisplayer->ShownInThisSession();
}

bool SceneController::InterstitialShouldBeShown() const {
  return _interstitialAdDisplayer && _interstitialAdDisplayer->ShouldBeShown();
}

Sequence SceneController::ShowSceneSequence() {
  const bool thirdRunOrLater = _gameEngine && _gameEngine->prefsManager().GetTimesRun() >= kTimesRunBeforeStartAds;
  if (thirdRunOrLater && InterstitialNotShownInThisAndPreviousSession() && InterstitialShouldBeShown()) {
    co_await WaitSeconds{kStartAdDelay};
    co_await DisplayInterstitialSequence("start");
  }

  if (canvas) canvas->gameObject().SetActive(true);
  screenPositioner->Position();
  board->gameObject().SetActive(true);
  std::string failure;
  try {
    gameController->StartGame();
  } catch (const SavedGameUnreadableError& e) {
    platform::Log().error("{}: {}", gameObject().Path(), e.what());
    failure = kSavedGameUnreadable;
  } catch (const std::exception& e) {
    platform::Log().error("{}: the puzzle cannot be opened: {}", gameObject().Path(), e.what());
    failure = kLevelUnavailable;
  }
  if (!failure.empty()) {
    // The scene never becomes ready: the back key stays off, the header's menu button works.
    ShowOpenFailure(failure);
    co_return;
  }
  board->SlideFromRight();
  topHeader->SlideFromTop();

  co_await WaitSeconds{kSlideDuration};
  _sceneIsReady = true;
  co_await NextFrame{};
}

void SceneController::ShowOpenFailure(const std::string& message) {
  _openFailed = true;
  board->gameObject().SetActive(false);
  if (openFailedText) openFailedText->text = message;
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
    co_await platform::WaitWhile{[panel] { return panel->visible; }};
  }
  if (InterstitialShouldBeShown()) {
    co_await DisplayInterstitialSequence("menu");
    _fastSceneHide = true;
    if (canvas) canvas->gameObject().SetActive(false);
    if (board) board->gameObject().SetActive(false);
  }
  if (_gameEngine) _gameEngine->OpenMainMenu();
}

Sequence SceneController::HideSceneSequence(std::shared_ptr<Engine::Scenes::HideSceneContext> context) {
  Engine::Scenes::HideSceneContext* flags = context.get();
  if (_fastSceneHide) {
    flags->CanShowNextScene = true;
    co_await NextFrame{};
    flags->CanUnloadScene = true;
    co_return;
  }
  topHeader->SlideToTop();
  board->SlideToRight();
  co_await WaitSeconds{kShowNextSceneAfter};
  flags->CanShowNextScene = true;
  co_await WaitSeconds{kUnloadAfter};
  flags->CanUnloadScene = true;
}

}  // namespace Game
