// PacksCommand.cpp: packs generate|validate|color-vision|show, the level-pack subcommands.
#include <fmt/format.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Commands.h"
#include "Game/Level/ColorMath.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Level/PackGenerator.h"
#include "Game/Level/PackRules.h"
#include "Game/Level/PackValidator.h"
#include "platform/AtomicFile.h"
#include "platform/Resources.h"

namespace tools {
using namespace Game::Level;

namespace {
struct PacksOptions {
  std::string assets;
  std::string type = "all";
  uint64_t seed = PackGenerator::kDefaultSeed;
  int32_t levels = PackGenerator::kDefaultLevelCount;
  int32_t minLevels = PackGenerator::kDefaultLevelCount;
  int32_t level = 1;
  bool plain = false;
};

// A type by its id ("n12") or its pack name ("Normal12").
LevelType ParseType(const std::string& text) {
  for (LevelType t : kAllLevelTypes)
    if (text == LevelTypeMethods::GetId(t) || text == LevelTypeMethods::FileName(t)) return t;
  throw CLI::ValidationError("TYPE", "unknown level type '" + text + "' (use an id such as n12 or a name such as Normal12)");
}

std::vector<LevelType> SelectTypes(const std::string& text) {
  if (text == "all") return {kAllLevelTypes.begin(), kAllLevelTypes.end()};
  return {ParseType(text)};
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Generate(const PacksOptions& o) {
  if (o.levels < 1) throw CLI::ValidationError("--levels", "must be at least 1");
  const platform::Resources resources(o.assets);
  const auto all = std::chrono::steady_clock::now();
  for (LevelType t : SelectTypes(o.type)) {
    const auto start = std::chrono::steady_clock::now();
    const auto pack = PackGenerator::Generate(t, o.levels, o.seed);
    const auto path = resources.Resolve(LevelTypeMethods::PackKey(t) + ".bin");
    std::filesystem::create_directories(path.parent_path());
    if (auto err = platform::WriteFileAtomically(path, {reinterpret_cast<const char*>(pack.data()), pack.size()}))
      throw std::runtime_error(fmt::format("cannot write {}: {}", path.string(), *err));
    fmt::print("{:<10} {:>5} levels {:>8} bytes  {:.2f} s\n", LevelTypeMethods::FileName(t), o.levels, pack.size(),
               SecondsSince(start));
  }
  fmt::print("generated in {:.2f} s (seed {:#x})\n", SecondsSince(all), o.seed);
}

void Validate(const PacksOptions& o) {
  const platform::Resources resources(o.assets);
  bool ok = true;
  fmt::print("{:<10} {:>6} {:>7} {:>9} {:>9} {:>9} {:>9}\n", "pack", "levels", "faults", "min dE", "protan", "deutan", "tritan");
  for (LevelType t : SelectTypes(o.type)) {
    const auto bytes = resources.LoadBytes(LevelTypeMethods::PackKey(t));
    if (!bytes) {
      fmt::print("{:<10} missing: {}\n", LevelTypeMethods::FileName(t), resources.Resolve(LevelTypeMethods::PackKey(t)).string());
      ok = false;
      continue;
    }
    const PackReport r = PackValidator::Validate(t, *bytes, o.minLevels);
    fmt::print("{:<10} {:>6} {:>7} {:>9.2f} {:>8.1f}% {:>8.1f}% {:>8.1f}%\n", LevelTypeMethods::FileName(t), r.LevelCount,
               r.FaultCount, r.SmallestStep, 100 * r.CvdReadableShare[0], 100 * r.CvdReadableShare[1],
               100 * r.CvdReadableShare[2]);
    if (!r.Ok()) {
      fmt::print("{:<10} first faulty level {}: {}\n", "", r.FirstFaultLevel, r.FirstFault);
      ok = false;
    }
  }
  fmt::print("colour-blind columns: share of levels whose smallest step stays >= {} dE under the simulation\n",
             PackRules::kCvdReadableStep);
  if (!ok) throw CLI::RuntimeError(1);
}

// The colour-vision help measured: the smallest neighbour step under each simulated vision,
// without and with the help, and how many levels keep the normal-vision guarantee.
void ColorVisionTable(const PacksOptions& o) {
  const platform::Resources resources(o.assets);
  fmt::print("{:<10} {:>6}  {:>19}  {:>19}  {:>19}\n", "", "", "protanopia", "deuteranopia", "tritanopia");
  fmt::print("{:<10} {:>6}  {:>9} {:>9}  {:>9} {:>9}  {:>9} {:>9}\n", "pack", "levels", "without", "with", "without",
             "with", "without", "with");
  std::vector<ColorVisionReport> reports;
  for (LevelType t : SelectTypes(o.type)) {
    const auto bytes = resources.LoadBytes(LevelTypeMethods::PackKey(t));
    if (!bytes) throw std::runtime_error("missing pack " + resources.Resolve(LevelTypeMethods::PackKey(t)).string());
    reports.push_back(PackValidator::MeasureColorVision(t, *bytes));
    const ColorVisionReport& r = reports.back();
    fmt::print("{:<10} {:>6}  {:>9.2f} {:>9.2f}  {:>9.2f} {:>9.2f}  {:>9.2f} {:>9.2f}\n", LevelTypeMethods::FileName(t),
               r.LevelCount, r.SmallestWithout[0], r.SmallestWith[0], r.SmallestWithout[1], r.SmallestWith[1],
               r.SmallestWithout[2], r.SmallestWith[2]);
  }
  fmt::print("\nlevels whose every step stays at least the normal-vision minimum, without -> with the help:\n");
  for (const ColorVisionReport& r : reports) {
    fmt::print("{:<10}", LevelTypeMethods::FileName(r.Type));
    for (size_t k = 0; k < 3; ++k)
      fmt::print("  {:>5.1f}% -> {:>5.1f}%", 100.0 * r.ApartWithout[k] / std::max(1, r.LevelCount),
                 100.0 * r.ApartWith[k] / std::max(1, r.LevelCount));
    fmt::print("   (min {} dE)\n", PackRules::MinNeighbourStep(LevelTypeMethods::ColorCount(r.Type)));
    for (size_t k = 0; k < 3; ++k)
      if (r.FirstLevelNotKeptApart[k] != 0)
        fmt::print("{:<10}  {}: {} levels no shear keeps apart, the first is level {}\n", "",
                   k == 0 ? "protanopia" : k == 1 ? "deuteranopia" : "tritanopia", r.LevelCount - r.ApartWith[k],
                   r.FirstLevelNotKeptApart[k]);
  }
}

void Show(const PacksOptions& o) {
  const LevelType t = ParseType(o.type);
  const platform::Resources resources(o.assets);
  const LevelData level = LevelLoader::Load(resources, t, o.level);
  const int32_t c = static_cast<int32_t>(level.Colors.size());
  fmt::print("{} ({}) level {}: {} colours, locked rows", LevelTypeMethods::FileName(t), LevelTypeMethods::GetId(t), o.level, c);
  for (int32_t v : level.LockedColors) fmt::print(" {}", v);
  fmt::print("\n");
  std::vector<ColorMath::Lab> labs;
  for (const auto& col : level.Colors) labs.push_back(ColorMath::ToLab(PackRules::ToRgb8(col)));

  auto swatch = [&](int32_t colour) {
    if (o.plain) return std::string();
    const auto rgb = PackRules::ToRgb8(level.Colors[colour]);
    return fmt::format("\x1b[48;2;{};{};{}m      \x1b[0m ", rgb.r, rgb.g, rgb.b);
  };
  // Which colour starts in each left-column row.
  std::vector<int32_t> startAt(c, -1);
  for (int32_t i = 0; i < c; ++i)
    if (level.InitialColorOrder[i] >= 0 && level.InitialColorOrder[i] < c) startAt[level.InitialColorOrder[i]] = i;

  fmt::print("{:>3}  {:<7} {}{:>5} {:>7}   {}\n", "row", "solved", o.plain ? "" : "       ", "start", "dE next", "left column at start");
  for (int32_t i = 0; i < c; ++i) {
    const auto rgb = PackRules::ToRgb8(level.Colors[i]);
    const bool locked = std::find(level.LockedColors.begin(), level.LockedColors.end(), i) != level.LockedColors.end();
    const std::string next = i + 1 < c ? fmt::format("{:.2f}", ColorMath::DeltaE2000(labs[i], labs[i + 1])) : "";
    const std::string start = startAt[i] >= 0 ? fmt::format("{}#{:02x}{:02x}{:02x} colour {}", swatch(startAt[i]),
                                                            PackRules::ToRgb8(level.Colors[startAt[i]]).r,
                                                            PackRules::ToRgb8(level.Colors[startAt[i]]).g,
                                                            PackRules::ToRgb8(level.Colors[startAt[i]]).b, startAt[i])
                                              : "?";
    fmt::print("{:>3}  #{:02x}{:02x}{:02x} {}{:>5} {:>7}   {}{}\n", i, rgb.r, rgb.g, rgb.b, swatch(i),
               level.InitialColorOrder[i], next, start, locked ? "  locked" : "");
  }
}
}  // namespace

void RegisterPacksCommand(CLI::App& app, const ToolContext& context) {
  auto options = std::make_shared<PacksOptions>();
  options->assets = context.defaultAssets.string();
  CLI::App* packs = app.add_subcommand("packs", "Level packs: generate, validate, color-vision, show");
  packs->require_subcommand(1);
  auto addAssets = [&](CLI::App* cmd) {
    cmd->add_option("--assets", options->assets, "Assets directory holding Levels/")->capture_default_str();
  };

  CLI::App* generate = packs->add_subcommand("generate", "Generate the level packs from a seed");
  addAssets(generate);
  generate->add_option("--type", options->type, "Level type id or name, or all")->capture_default_str();
  generate->add_option("--seed", options->seed, "Seed")->capture_default_str();
  generate->add_option("--levels", options->levels, "Levels per pack")->capture_default_str();
  generate->callback([options] { Generate(*options); });

  CLI::App* validate = packs->add_subcommand("validate", "Check every level of the packs; non-zero exit on a fault");
  addAssets(validate);
  validate->add_option("--type", options->type, "Level type id or name, or all")->capture_default_str();
  validate->add_option("--min-levels", options->minLevels, "Levels each pack must hold")->capture_default_str();
  validate->callback([options] { Validate(*options); });

  CLI::App* vision = packs->add_subcommand(
      "color-vision", "Smallest neighbour steps under simulated colour vision, without and with the help");
  addAssets(vision);
  vision->add_option("--type", options->type, "Level type id or name, or all")->capture_default_str();
  vision->callback([options] { ColorVisionTable(*options); });

  CLI::App* show = packs->add_subcommand("show", "Print one level");
  addAssets(show);
  show->add_option("TYPE", options->type, "Level type id or name")->required();
  show->add_option("LEVEL", options->level, "Level number (1 = first day)")->required();
  show->add_flag("--plain", options->plain, "No colour swatches");
  show->callback([options] { Show(*options); });
}

}  // namespace tools
