// HistoryTransfer.cpp: gathering the player's files into a history, and storing a merged one.
#include "Game/Results/HistoryTransfer.h"

#include <fmt/format.h>

#include "Game/GameSaver/SavedGameFiles.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Results/ResultsManager.h"
#include "platform/Prefs.h"

namespace Game::Results {
using Level::LevelType;

// Only reads. A type whose file yields no game is left out of the map, which Merge takes as having
// none.
History GatherHistory(const ResultsManager& store, const std::filesystem::path& directory, const platform::Prefs* prefs) {
  History h;
  h.results = store.results();
  // The enumeration's values run from 0 to 6, as in LevelTypeNames::kCount; a new type needs a
  // higher bound here or its saved game is not carried.
  for (int t = 0; t < 7; ++t) {
    const auto type = static_cast<LevelType>(t);
    auto read = GameSaver::SavedGameFiles::Read(GameSaver::SavedGameFiles::GetFilePath(directory, type), type);
    if (read.game) h.games[type] = *read.game;
  }
  if (prefs) {
    for (const std::string& key : HistoryCode::CarriedPreferences()) {
      if (!prefs->HasKey(key)) continue;
      // A key holds one type; the others give their default.
      const std::string s = prefs->GetString(key, "\x01");
      if (s != "\x01") {
        h.strings[key] = s;
        continue;
      }
      // With a default of 0, a stored int 0 would look like a missing one and end up among the
      // floats.
      const int i = prefs->GetInt(key, -123456789);
      if (i != -123456789) {
        h.ints[key] = i;
        continue;
      }
      h.floats[key] = prefs->GetFloat(key, 0);
    }
  }
  return h;
}

ImportOutcome ImportHistory(std::string_view code, ResultsManager& store, const std::filesystem::path& directory,
                            platform::Prefs* prefs) {
  ImportOutcome out;
  auto decoded = HistoryCode::Decode(code);
  if (!decoded.history) {
    out.error = decoded.message;
    return out;
  }
  History local = GatherHistory(store, directory, prefs);
  // Merge changes `local` in place, so this copy is what later shows which games and preferences
  // need writing.
  const History before = local;
  const MergeReport report = Merge(local, *decoded.history);
  // Comes before the games and preferences: on a read-only store it throws, and neither has been
  // touched yet. The whole merged list goes in with a single save.
  store.MergeIn(local.results);
  // A failed write does not stop the import: the store holds the merged results in memory. `error`
  // and `report` can therefore both be set.
  if (store.writePending()) out.error = "the merged history could not be stored yet (" + store.writeError() + "); the game keeps trying";
  for (const auto& [type, game] : local.games) {
    auto old = before.games.find(type);
    if (old != before.games.end() && old->second == game) continue;
    // Only the first error is kept for the message, but the remaining games are still written.
    if (auto err = GameSaver::SavedGameFiles::Write(GameSaver::SavedGameFiles::GetFilePath(directory, type), game))
      if (out.error.empty()) out.error = "a saved game could not be stored (" + *err + ")";
  }
  // Nothing is set or saved when the merge changed no preference; otherwise all carried values are
  // set again, changed or not.
  if (prefs && (local.ints != before.ints || local.floats != before.floats || local.strings != before.strings)) {
    for (const auto& [k, v] : local.ints) prefs->SetInt(k, v);
    for (const auto& [k, v] : local.floats) prefs->SetFloat(k, v);
    for (const auto& [k, v] : local.strings) prefs->SetString(k, v);
    prefs->Save();
  }
  out.report = report;
  return out;
}

// Doubled braces are fmt's way to write a literal one.
std::string ReportJson(const MergeReport& r) {
  return fmt::format(R"({{"added":{},"ended":{},"conflicts":{},"games":{}}})", r.added, r.ended, r.conflicts, r.games);
}

std::string ReportText(const MergeReport& r) {
  auto puzzles = [](int n) { return fmt::format("{} {}", n, n == 1 ? "puzzle" : "puzzles"); };
  std::string text;
  if (r.added == 0 && r.ended == 0) text = "Nothing new: this device already had every result of the code.";
  else if (r.added > 0) text = fmt::format("Added {} to your history.", puzzles(r.added));
  // With nothing added, `text` is still empty here and this sentence opens the report, hence the
  // optional space.
  if (r.ended > 0) text += fmt::format("{}{} finished on the other device {} now finished here too.", text.empty() ? "" : " ",
                                       puzzles(r.ended), r.ended == 1 ? "is" : "are");
  // Needs no such test: one of the sentences above has been written by now.
  if (r.conflicts > 0)
    text += fmt::format(" {} ended differently on the two devices: the results of this device were kept.", puzzles(r.conflicts));
  return text;
}

}  // namespace Game::Results
