// ResultsCommand.cpp: statistics and share text of a results file, computed by the game's code.
#include "ResultsCommand.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Game/Results/HistoryCode.h"
#include "Game/Results/HistoryTransfer.h"
#include "Game/Results/ResultsManager.h"
#include "Game/Results/ResultsSerializer.h"
#include "Game/Statistics/ShareText.h"
#include "Game/Statistics/StatisticsCalculator.h"
#include "LevelTypeOption.h"
#include "platform/AtomicFile.h"
#include "platform/DataDirectoryLock.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace tools {
namespace fs = std::filesystem;
using Game::Results::ResultsManager;

namespace {
// One instance serves every subcommand, and each binds only the fields it needs. An empty string
// means the option was not given, and its effect depends on the reader: an empty out makes Repair
// derive a name from file, but makes Export print to standard output.
struct ResultsOptions {
  std::string file, type, url, out, dataDir, code, from;
  int32_t level = 0;
};

// The store over the file, read-only: a tool never moves or rewrites the player's history.
std::unique_ptr<ResultsManager> OpenStore(const std::string& file) {
  // With the error_code overload a failed lookup returns false instead of throwing, so a missing
  // path, a directory and a failed lookup all end in the same message.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw std::runtime_error(fmt::format("{}: no such results file", file));
  auto store = std::make_unique<ResultsManager>();
  // A file that cannot be loaded is noticed through loadError(), so it has to be checked before
  // the store is handed out; otherwise the callers would compute from a history that was not read.
  store->Open(file, true);
  if (!store->loadError().empty())
    throw std::runtime_error(fmt::format("{}: unreadable results file: {}", file, store->loadError()));
  return store;
}

// Starting from array() makes an empty list print as [] and not as null. The items keep the order
// of the vector, and ordered_json keeps the keys in the order written here.
nlohmann::ordered_json ToJson(const std::vector<Game::Statistics::StatisticsDistributionItem>& items) {
  auto out = nlohmann::ordered_json::array();
  for (const auto& i : items)
    out.push_back({{"Label", i.Label}, {"Games", i.Games}, {"Percent", i.Percent}, {"Last", i.Last}});
  return out;
}

void Stats(const ResultsOptions& o) {
  auto type = ParseLevelTypeId(o.type);
  auto store = OpenStore(o.file);
  auto s = Game::Statistics::StatisticsCalculator::Calculate(store->GetAllResults(type), o.level);
  // The order of the keys here is the order in the output, since ordered_json does not sort them.
  nlohmann::ordered_json j = {{"Played", s.Played},
                              {"Win", s.Win},
                              {"WinPercent", s.WinPercent},
                              {"CurrentStreak", s.CurrentStreak},
                              {"MaxStreak", s.MaxStreak},
                              {"AttemptsDistribution", ToJson(s.AttemptsDistribution)},
                              {"TimeDistribution", ToJson(s.TimeDistribution)}};
  std::cout << j.dump() << "\n";
}

// Stops with an error both when the puzzle has no record and when its record is in any state but
// Finished. The first check must come first, because the second dereferences the result.
void Share(const ResultsOptions& o) {
  auto type = ParseLevelTypeId(o.type);
  auto store = OpenStore(o.file);
  auto result = store->GetResult(type, o.level);
  if (!result) throw std::runtime_error(fmt::format("no result for {} level {} in {}", o.type, o.level, o.file));
  // The game offers sharing for a won puzzle only.
  if (result->State != Game::Results::ResultState::Finished)
    throw std::runtime_error(fmt::format("{} level {} is not won, so it has no share text", o.type, o.level));
  std::cout << Game::Statistics::ShareText::GetShareText(type, o.level, *result, o.url) << "\n";
}

// Every readable record of a damaged history into a new file; the damaged one stays as it is.
void Repair(const ResultsOptions& o) {
  // For example, results.txt without --out goes to results.txt.repaired in the same folder.
  const std::string out = o.out.empty() ? o.file + ".repaired" : o.out;
  std::error_code ec;
  if (fs::exists(out, ec)) throw std::runtime_error(fmt::format("{} exists; choose another with --out", out));
  platform::FileRead read = platform::ReadRegularFile(o.file, ResultsManager::kMaxFileBytes);
  if (!read.text) throw std::runtime_error(fmt::format("{}: {}", o.file, read.missing ? "no such file" : read.error));
  // Filled by DeserializeReadable with the records it could not read, while the readable ones are
  // returned. The two sizes together give the total reported below.
  std::vector<std::string> damaged;
  std::vector<Game::Results::Result> kept = Game::Results::ResultsSerializer::DeserializeReadable(*read.text, damaged);
  // As the game reads a file: a repeated puzzle keeps its first place and its last values.
  std::vector<Game::Results::Result> unique;
  // Maps a puzzle's key to its index in unique. Records A, B, A2, where A2 repeats the puzzle of
  // A, give unique = A2, B: the third finds index 0 and overwrites that slot.
  std::unordered_map<std::string, size_t> at;
  for (auto& r : kept) {
    // unique.size() is the index the next push_back will fill, so a new key is stored with its
    // future place. For a known key try_emplace changes nothing and returns the earlier index. The
    // key is taken before r is moved from.
    auto [it, inserted] = at.try_emplace(ResultsManager::GetKey(r), unique.size());
    if (inserted)
      unique.push_back(std::move(r));
    else
      unique[it->second] = std::move(r);
  }
  if (auto error = platform::WriteFileAtomically(out, Game::Results::ResultsSerializer::Serialize(unique)))
    throw std::runtime_error(fmt::format("cannot write {}: {}", out, *error));
  // kept still has its full size although its elements were moved out. With 5 readable records,
  // one of them a repeat, and 1 damaged, this prints "kept 5 of 6 records" and then "(4 puzzles,
  // repeats merged)".
  std::cout << fmt::format("kept {} of {} records in {}", kept.size(), kept.size() + damaged.size(), out);
  if (unique.size() != kept.size()) std::cout << fmt::format(" ({} puzzles, repeats merged)", unique.size());
  std::cout << "\n";
  for (const std::string& d : damaged) std::cout << "damaged: " << platform::Escape(d, 120) << "\n";
}

// The game's own folder unless one is named: $XDG_DATA_HOME/tintorix, else ~/.local/share/tintorix.
fs::path DataDir(const ResultsOptions& o) {
  // A named folder is used as it is, with no tintorix appended.
  if (!o.dataDir.empty()) return o.dataDir;
  // An empty variable counts as unset; joining an empty path would give a folder relative to the
  // current directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "tintorix";
  const char* home = std::getenv("HOME");
  if (!home || !*home) throw std::runtime_error("no HOME: name the folder with --data-dir");
  return fs::path(home) / ".local/share/tintorix";
}

// The whole history (results, saved games, the carried settings) as one code.
void Export(const ResultsOptions& o) {
  const fs::path dir = DataDir(o);
  ResultsManager store;
  std::error_code ec;
  // A folder without a results file is no error: the store stays empty and the saved games and
  // settings are still gathered. A file that exists but cannot be read stops the export.
  if (fs::exists(dir / ResultsManager::kFileName, ec)) {
    store.Open(dir / ResultsManager::kFileName, true);
    if (!store.loadError().empty())
      throw std::runtime_error(fmt::format("{}: unreadable results file: {}", (dir / ResultsManager::kFileName).string(),
                                           store.loadError()));
  }
  // Stays null when there is no prefs.json, and GatherHistory is then given a null pointer.
  std::unique_ptr<platform::Prefs> prefs;
  if (fs::exists(dir / "prefs.json", ec)) prefs = std::make_unique<platform::Prefs>(dir / "prefs.json");
  const std::string code =
      Game::Results::HistoryCode::Encode(Game::Results::GatherHistory(store, dir, prefs.get()));
  // Only the code goes to standard output, so it can be piped or copied without a status line in
  // it.
  if (o.out.empty()) {
    std::cout << code << "\n";
    return;
  }
  if (auto error = platform::WriteFileAtomically(o.out, code + "\n"))
    throw std::runtime_error(fmt::format("cannot write {}: {}", o.out, *error));
  // The byte count is that of the code alone, without the newline added to the file.
  std::cout << fmt::format("{} results in {} ({} bytes)\n", store.results().size(), o.out, code.size());
}

// Merges a code (or a file holding one) into the folder; refused while the game plays on it.
void Import(const ResultsOptions& o) {
  std::string code = o.code;
  // --from wins when both it and CODE are given.
  if (!o.from.empty()) {
    platform::FileRead read = platform::ReadRegularFile(o.from, ResultsManager::kMaxFileBytes);
    if (!read.text) throw std::runtime_error(fmt::format("{}: {}", o.from, read.missing ? "no such file" : read.error));
    code = *read.text;
  }
  // Also catches an empty file, and comes before the folder is created or locked, so a call
  // without a code changes nothing on disk.
  if (code.empty()) throw std::runtime_error("give a code, or a file with --from");
  const fs::path dir = DataDir(o);
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string error;
  bool heldByOther = false;
  // Taken before the store is opened, since this Open is not read-only and may set an unreadable
  // file aside. Being declared before store and prefs, the lock is destroyed after them.
  auto lock = platform::DataDirectoryLock::Acquire(dir, error, heldByOther);
  if (!lock)
    throw std::runtime_error(heldByOther ? fmt::format("the game is running on {}: close it first", dir.string())
                                         : error);
  ResultsManager store;
  store.Open(dir / ResultsManager::kFileName);
  // Unlike in the other commands, an unreadable file does not stop the work here. The notice goes
  // to standard error so that standard output holds only the JSON report.
  if (!store.loadError().empty())
    std::cerr << fmt::format("the unreadable results file was kept as {}\n", store.setAsideFile().string());
  platform::Prefs prefs(dir / "prefs.json");
  auto outcome = Game::Results::ImportHistory(code, store, dir, &prefs);
  // An outcome can carry a report, an error or both. Without a report there is only the error to
  // raise; with both, the report is printed first and the command still fails below.
  if (!outcome.report) throw std::runtime_error(outcome.error);
  std::cout << Game::Results::ReportJson(*outcome.report) << "\n";
  if (!outcome.error.empty()) throw std::runtime_error(outcome.error);
}

// Binds references into o, so o must outlive the parsing of cmd.
void AddCommon(CLI::App& cmd, ResultsOptions& o) {
  cmd.add_option("--file", o.file, "A results.txt file")->required();
  cmd.add_option("--type", o.type, "Level type id: tut8, n12, n15, n18, t12, t15, t18")->required();
  cmd.add_option("--level", o.level, "Level number (the day shown)")->required();
}
}  // namespace

void AddResultsCommands(CLI::App& app) {
  // The callbacks capture this pointer by value, which keeps the bound fields alive after this
  // function returns, until the app itself is gone.
  auto options = std::make_shared<ResultsOptions>();
  auto* results = app.add_subcommand("results", "Inspect or repair a results file");
  // Exactly one subcommand must be given.
  results->require_subcommand(1);

  auto* stats = results->add_subcommand("stats", "Print the statistics of one level type as JSON");
  AddCommon(*stats, *options);
  stats->callback([options] { Stats(*options); });

  auto* share = results->add_subcommand("share", "Print the share text of one won puzzle");
  AddCommon(*share, *options);
  share->add_option("--url", options->url, "The game's web address")->required();
  share->callback([options] { Share(*options); });

  auto* repair = results->add_subcommand(
      "repair", "Write every readable record of a damaged results file into a new file (FILE.repaired)");
  // Positional here, but bound to the same field that --file fills for stats and share.
  repair->add_option("FILE", options->file, "The damaged file (left as it is)")->required();
  repair->add_option("--out", options->out, "Where the readable records go (default: FILE.repaired; never overwritten)");
  repair->callback([options] { Repair(*options); });

  auto* exp = results->add_subcommand(
      "export", "Print the whole history (results, saved games, settings) as a code to carry to another device");
  exp->add_option("--data-dir", options->dataDir, "The player's folder (default: the game's)");
  exp->add_option("--out", options->out, "Write the code into this file instead");
  exp->callback([options] { Export(*options); });

  auto* imp = results->add_subcommand("import", "Merge a history code into the player's folder; prints what was merged");
  // Not marked required, because --from can take its place; Import checks that one of them
  // supplied a code.
  imp->add_option("CODE", options->code, "The code");
  imp->add_option("--from", options->from, "A file holding the code");
  imp->add_option("--data-dir", options->dataDir, "The player's folder (default: the game's)");
  imp->callback([options] { Import(*options); });
}

}  // namespace tools
