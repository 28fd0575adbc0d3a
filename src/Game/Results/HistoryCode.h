// HistoryCode.h: a player's whole history as one code to carry to another device, and the merge.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Game/GameSaver/SavedGame.h"
#include "Game/Level/LevelType.h"
#include "Game/Results/Result.h"

namespace Game::Results {

// What moves: the results, the saved game of each level type, the settings that are the
// player's own (look, sound, whether the tutorial's steps were shown).
struct History {
  std::vector<Result> results;
  std::map<Level::LevelType, GameSaver::SavedGame> games;
  std::map<std::string, int> ints;
  std::map<std::string, float> floats;
  std::map<std::string, std::string> strings;
};

// The code: "tintorix-<version>-" and then, in base64url, the payload's length (4 bytes), its
// CRC-32 (4 bytes) and the payload, which is the history as JSON compressed with zlib. White
// space anywhere (a code wrapped by a mail or a chat) is ignored.
class HistoryCode {
 public:
  static constexpr int kVersion = 1;
  static constexpr const char* kPrefix = "tintorix-";
  // The preferences that travel with the history.
  static const std::vector<std::string>& CarriedPreferences();

  static std::string Encode(const History& history);

  // Why a code is refused; each reason has its message for the player.
  enum class Problem { None, Empty, Foreign, Future, Cut, Damaged };
  struct Decoded {
    std::optional<History> history;
    Problem problem = Problem::None;
    std::string message;  // for the player, when refused
  };
  // Never throws: a code that does not read whole changes nothing.
  static Decoded Decode(std::string_view code);
  static std::string Message(Problem problem);
};

// What a merge did: the puzzles new to this device, those whose ended result replaced a started
// one here, and the ended results of this device kept against a different one in the code.
struct MergeReport {
  int added = 0;
  int ended = 0;
  int conflicts = 0;
  int games = 0;  // saved games taken from the code
};

// Merges `incoming` into `local`. Every puzzle of either side is kept; for the same puzzle an
// ended result beats a started one, of two started the one further on wins, and of two
// different ended results this device's stays (a conflict). This device's results keep their
// order; new ones follow in the code's order. A saved game is taken from the code when this
// device has none for the type, an older puzzle's, or the same puzzle's whose result the code
// replaced. Preferences are taken from the code only by a device with no history of its own.
MergeReport Merge(History& local, const History& incoming);

}  // namespace Game::Results
