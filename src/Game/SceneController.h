// SceneController.h: the game scene's show, hide and exit sequences, and its back key.
#pragma once

#include <memory>
#include <string>

#include "Engine/Scenes/SceneController.h"
#include "Game/StartObjects.h"
#include "platform/Component.h"
#include "platform/Sequence.h"
#include "platform/Ui.h"

namespace Game {

namespace Board {
class Board;
}
namespace Statistics {
class StatisticsPanel;
}
class GameController;
class HelpPanel;
class ScreenPositioner;
class TopHeader;
class WaitIndicator;

// Sits on the game scene's object "SceneController". Loaded: nothing of the scene shows or
// runs; showing: an optional ad, then the puzzle opens and slides in; ready: the back key
// leaves; leaving: the panel closes, an optional ad; hiding: the content slides out.
class SceneController : public platform::Component, public Engine::Scenes::SceneController {
 public:
  static constexpr const char* kObjectName = "SceneController";
  static constexpr int kTimesRunBeforeStartAds = 3;  // no ad before a puzzle in the first two runs
  static constexpr float kStartAdDelay = 0.25f;
  static constexpr float kSlideDuration = 0.5f;      // the board's and the header's
  static constexpr float kShowNextSceneAfter = 0.3f;  // the menu enters while the board still slides
  static constexpr float kUnloadAfter = 0.4f;

  // Set in the scene.
  GameController* gameController = nullptr;
  platform::Canvas* canvas = nullptr;
  TopHeader* topHeader = nullptr;
  Board::Board* board = nullptr;
  ScreenPositioner* screenPositioner = nullptr;
  WaitIndicator* waitIndicator = nullptr;
  Statistics::StatisticsPanel* statisticsPanel = nullptr;
  HelpPanel* helpPanel = nullptr;  // optional: the back key closes it before it leaves the puzzle
  // The "Sorry" card: shown instead of the puzzle when it cannot be opened (its button leaves
  // for the menu), or over it while progress cannot be saved (its button lets play go on).
  platform::GameObject* openFailedPanel = nullptr;
  platform::Text* openFailedText = nullptr;
  platform::Text* openFailedButtonLabel = nullptr;

  explicit SceneController(const StartObjects& start);

  void HideScene(Engine::Scenes::SceneName nextScene, std::shared_ptr<Engine::Scenes::HideSceneContext> context) override;
  void ShowScene(Engine::Scenes::SceneName prevScene) override;
  void OnMenuButtonClick();
  void ExitToMainMenu();
  void OnSorryButtonClick();

  bool sceneIsReady() const { return _sceneIsReady; }
  bool fastSceneHide() const { return _fastSceneHide; }
  bool openFailed() const { return _openFailed; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Makes the content inactive; runs once, before the first frame or the first show.
  void Prepare();
  platform::Sequence ShowSceneSequence();
  platform::Sequence HideSceneSequence(std::shared_ptr<Engine::Scenes::HideSceneContext> context);
  platform::Sequence ExitToMainMenuSequence();
  platform::Sequence DisplayInterstitialSequence(std::string place);
  bool InterstitialNotShownInThisAndPreviousSession() const;
  bool InterstitialShouldBeShown() const;
  bool AdOnScreen() const;
  void ShowOpenFailure(const std::string& message);
  // Tells the player once while writes fail, and takes the card away when they work again.
  void FollowWriteFailures();
  void HideWriteFailure();

  // The start scene's, given when the scene is built; never null.
  Engine::GameEngine* _gameEngine;
  Engine::Ad::InterstitialAdDisplayer* _interstitialAdDisplayer;
  Engine::TimedLocks* _timedLocks;
  Engine::AudioController* _audioController;
  Results::ResultsManager* _resultsManager;

  bool _prepared = false;
  bool _sceneIsReady = false;   // the show sequence has finished; the back key works
  bool _fastSceneHide = false;  // an ad hid the content on the way out; no slide-out
  bool _openFailed = false;
  bool _writeFailureTold = false;   // since writes last worked
  bool _writeFailureShown = false;  // the card is up for it
};

}  // namespace Game
