// SavegameCommand.cpp: whether a saved-game file would be restored, by the game's own reader.
#include "SavegameCommand.h"

#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "Game/GameSaver/SavedGameCheck.h"
#include "Game/GameSaver/SavedGameFiles.h"
#include "Game/Level/LevelLoader.h"
#include "LevelTypeOption.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace tools {

namespace {
// Adds the savegame check command, which tells whether a saved game would be restored. The
// arguments land in a shared SavegameOptions, and Check then runs a chain of tests, from reading
// the file to comparing the game with its level. The first test that fails throws with its reason,
// so the restored line is printed only when all have passed.
struct SavegameOptions {
  std::string file, type, assets;
  // Empty when --level is not given, and then the level number in the file is not compared.
  std::optional<int32_t> level;
};

void Check(const SavegameOptions& o) {
  auto type = ParseLevelTypeId(o.type);
  auto read = Game::GameSaver::SavedGameFiles::Read(o.file, type);
  if (read.missing) throw std::runtime_error(fmt::format("not restored: {} does not exist", o.file));
  if (!read.game) throw std::runtime_error(fmt::format("not restored: {}", platform::Abbreviate(read.problem)));
  const auto& g = *read.game;
  if (o.level && *o.level != g.Level)
    throw std::runtime_error(fmt::format("not restored: the file holds level {}, not {}", g.Level, *o.level));
  // As the game opens it: checked as a whole against its own level.
  const platform::Resources resources(o.assets);
  // The level is looked up by the number stored in the file, which by now equals --level if that
  // was given.
  const auto level = Game::Level::LevelLoader::LoadPlayable(resources, type, g.Level);
  if (auto why = Game::GameSaver::SavedGameCheck::Check(g, level))
    throw std::runtime_error(fmt::format("not restored (set aside as unreadable): {}", platform::Abbreviate(*why)));
  // AttemptIdx counts from zero and is shown from one: index 0 prints as attempt 1.
  std::cout << fmt::format("restored: level {}, attempt {}, placement {}, {} ms, {} tiles\n", g.Level,
                           g.AttemptIdx + 1, g.PlacementIdx, g.TimeMsec, g.Tiles.size());
}
}  // namespace

void AddSavegameCommands(CLI::App& app, const ToolContext& context) {
  auto options = std::make_shared<SavegameOptions>();
  // Set before parsing, so it stands unless --assets replaces it.
  options->assets = context.defaultAssets.string();
  auto* savegame = app.add_subcommand("savegame", "Inspect saved-game files");
  savegame->require_subcommand(1);
  auto* check = savegame->add_subcommand("check", "Say whether a saved game would be restored, and why not");
  check->add_option("FILE", options->file, "A gamesave-*.json file")->required();
  check->add_option("--type", options->type, "Level type id: tut8, n12, n15, n18, t12, t15, t18")->required();
  check->add_option("--level", options->level, "Also require this level number (the day being opened)");
  check->add_option("--assets", options->assets, "The assets directory with the level packs");
  check->callback([options] { Check(*options); });
}

}  // namespace tools
