// HistoryTransfer.h: the history code made from, and merged into, the player's own files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Game/Results/HistoryCode.h"

namespace platform {
class Prefs;
}

namespace Game::Results {
class ResultsManager;

// The history as it stands: the store's results, the saved game of each type in `directory`,
// the carried preferences (none without a store of them).
History GatherHistory(const ResultsManager& store, const std::filesystem::path& directory, const platform::Prefs* prefs);

struct ImportOutcome {
  std::optional<MergeReport> report;  // none when the code was refused
  std::string error;                  // the player's message, or why the merge could not be stored
};
// Reads `code` and merges it in: the store rewritten whole, the saved games taken written,
// the preferences set and saved. A refused code changes nothing.
ImportOutcome ImportHistory(std::string_view code, ResultsManager& store, const std::filesystem::path& directory,
                            platform::Prefs* prefs);

// {"added":1,"ended":0,"conflicts":2,"games":1}
std::string ReportJson(const MergeReport& report);
// "Added 12 puzzles. 2 puzzles ended differently on both devices: this device's results were kept."
std::string ReportText(const MergeReport& report);

}  // namespace Game::Results
