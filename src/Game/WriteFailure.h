// WriteFailure.h: what the player is told while a write of their data keeps failing.
#pragma once

#include <optional>
#include <string>

namespace platform {
class Prefs;
}

namespace Game {

namespace GameSaver {
class GameSaver;
}
namespace Results {
class ResultsManager;
}

// The first write still failing (the result, then the saved game, then the settings) and the
// system's reason, with the promise that the game keeps trying; none once every write landed.
// Both scenes tell it in these words. `saver` and `prefs` may be absent (the menu has no game).
std::optional<std::string> WriteFailureMessage(const Results::ResultsManager& results,
                                               const GameSaver::GameSaver* saver, const platform::Prefs* prefs);

}  // namespace Game
