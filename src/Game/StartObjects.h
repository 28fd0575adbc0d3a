// StartObjects.h: the start scene's shared objects, each under its own type, handed down to
// the scenes built after it.
#pragma once

namespace Engine {
class AudioController;
class GameEngine;
class TimedLocks;
class ViewSettings;
namespace Ad {
class InterstitialAdDisplayer;
}
namespace Colors {
class Colors;
}
namespace Gdpr {
class Gdpr;
}
namespace Ui {
class KeyboardFocus;
class ScreenSafeArea;
class TurnNotice;
}  // namespace Ui
}  // namespace Engine
namespace StatsClient {
class StatsSender;
}

namespace Game {

namespace Level {
class LevelTimer;
}
namespace Results {
class ResultsManager;
}

// Built once by the start scene's builder and given to the content scenes' builders, which hand
// each component what it needs, as platform::Services hands the runtime its facilities. All
// references: an object left out does not compile. The start scene is never unloaded, so each
// outlives everything built from it.
struct StartObjects {
  Engine::GameEngine& gameEngine;
  Results::ResultsManager& resultsManager;
  Level::LevelTimer& levelTimer;
  Engine::TimedLocks& timedLocks;
  Engine::AudioController& audioController;
  Engine::Ad::InterstitialAdDisplayer& interstitialAdDisplayer;
  StatsClient::StatsSender& statsSender;
  Engine::Gdpr::Gdpr& gdpr;
  Engine::Colors::Colors& colors;
  Engine::ViewSettings& viewSettings;
  Engine::Ui::ScreenSafeArea& screenSafeArea;
  Engine::Ui::KeyboardFocus& keyboardFocus;
  const Engine::Ui::TurnNotice& turnNotice;
};

}  // namespace Game
