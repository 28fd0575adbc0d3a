// PacksCommand.cpp: packs generate|validate|color-vision|show, the level-pack subcommands.
#include <fmt/format.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Commands.h"
#include "PaletteSheet.h"
#include "Game/Level/ColorMath.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTimer.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Level/PackGenerator.h"
#include "Game/Level/PackRules.h"
#include "Game/Level/PackValidator.h"
#include "platform/AtomicFile.h"
#include "platform/Resources.h"

namespace tools {
using namespace Game::Level;

namespace {
// Builds, checks, measures, prints and draws level packs from the command line.
// RegisterPacksCommand binds the flags of all subcommands to one shared PacksOptions, and the
// callback of the chosen subcommand passes it to the function that does the work. Generate writes
// the packs below the assets directory, and the other commands read them from there through
// Resources. Bad arguments end in a CLI::ValidationError and failed reads or writes in other
// exceptions, while Validate reports its findings first and only then throws to set the exit code.
struct PacksOptions {
  std::string assets;
  // SelectTypes understands "all", but ParseType does not, which is why show and sheet make the
  // type a required argument.
  std::string type = "all";
  uint64_t seed = PackGenerator::kDefaultSeed;
  int32_t levels = PackGenerator::kDefaultLevelCount;
  // Shares its default with levels, so a pack generated with the defaults holds exactly as many
  // levels as validate asks for. After generating fewer, lower --min-levels as well.
  int32_t minLevels = PackGenerator::kDefaultLevelCount;
  int32_t level = 1;
  bool plain = false;
  std::string from = "1";  // sheet: first level number, or its date YYYY-MM-DD
  int32_t days = 28;
  std::string output;
};

// A type by its id ("n12") or its pack name ("Normal12").
LevelType ParseType(const std::string& text) {
  // The comparison is exact, so case matters: "n12" and "Normal12" match, "N12" does not.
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

// Starts one task per selected type, then collects the results in the order of the types. The
// files and the printed lines therefore follow that order, whichever task finishes first.
void Generate(const PacksOptions& o) {
  if (o.levels < 1) throw CLI::ValidationError("--levels", "must be at least 1");
  const platform::Resources resources(o.assets);
  const auto all = std::chrono::steady_clock::now();
  // The packs do not depend on each other, so each is built on its own thread.
  std::vector<std::pair<LevelType, std::future<std::pair<std::vector<uint8_t>, double>>>> jobs;
  // Each task copies t, which ends with the loop step, but refers to o. That holds even when an
  // exception leaves this function, because a future from std::async waits for its task when it is
  // destroyed.
  for (LevelType t : SelectTypes(o.type))
    jobs.emplace_back(t, std::async(std::launch::async, [t, &o] {
                        // The clock starts inside the task, so the figure is this pack's own time.
                        // The tasks overlap, and the times may add up to more than the total
                        // printed at the end.
                        const auto start = std::chrono::steady_clock::now();
                        auto pack = PackGenerator::Generate(t, o.levels, o.seed);
                        return std::make_pair(std::move(pack), SecondsSince(start));
                      }));
  for (auto& [t, job] : jobs) {
    // get() rethrows what the generator threw. Packs handled earlier in this loop have been
    // written by then and stay on disk.
    const auto [pack, seconds] = job.get();
    const auto path = resources.Resolve(LevelTypeMethods::PackKey(t) + ".bin");
    std::filesystem::create_directories(path.parent_path());
    // The returned optional holds an error text on failure and is empty on success, so a true
    // condition here means the write failed.
    if (auto err = platform::WriteFileAtomically(path, {reinterpret_cast<const char*>(pack.data()), pack.size()}))
      throw std::runtime_error(fmt::format("cannot write {}: {}", path.string(), *err));
    fmt::print("{:<10} {:>5} levels {:>8} bytes  {:.2f} s\n", LevelTypeMethods::FileName(t), o.levels, pack.size(), seconds);
  }
  fmt::print("generated in {:.2f} s (seed {:#x})\n", SecondsSince(all), o.seed);
}

// Checks every selected pack even after one has failed, so a single run shows all the problems.
// The result is kept in ok and turned into an exit code at the very end.
void Validate(const PacksOptions& o) {
  const platform::Resources resources(o.assets);
  bool ok = true;
  fmt::print("{:<10} {:>6} {:>6} {:>7} {:>7} {:>5} {:>7} {:>5} {:>6}   {:>12} {:>12} {:>12}\n", "pack", "levels", "faults",
             "C* p10", "grey3+", "grey", "dim<30", "dark", "min dE", "protan", "deutan", "tritan");
  // Details of faults wait here until all rows are printed, otherwise they would break up the
  // table.
  std::vector<std::string> faultLines;
  for (LevelType t : SelectTypes(o.type)) {
    const auto bytes = resources.LoadBytes(LevelTypeMethods::PackKey(t));
    // A missing pack gets a row of its own and counts as a failure, but the remaining packs are
    // still checked.
    if (!bytes) {
      fmt::print("{:<10} missing: {}\n", LevelTypeMethods::FileName(t), resources.Resolve(LevelTypeMethods::PackKey(t)).string());
      ok = false;
      continue;
    }
    const PackReport r = PackValidator::Validate(t, *bytes, o.minLevels);
    // Index 0 is protan, 1 deutan and 2 tritan, as in the header. Shares are fractions, so a step
    // of 3.2 with a share of 0.975 prints as 3.20 and 97.5%.
    auto cvd = [&](size_t k) { return fmt::format("{:.2f} {:>5.1f}%", r.SmallestStepUnder[k], 100 * r.CvdGoodShare[k]); };
    fmt::print("{:<10} {:>6} {:>6} {:>7.1f} {:>6.1f}% {:>5} {:>6.1f}% {:>5} {:>6.2f}   {:>12} {:>12} {:>12}\n",
               LevelTypeMethods::FileName(t), r.LevelCount, r.FaultCount, r.MeanChromaP10, 100 * r.GreyLevelShare,
               r.MostGreyTiles, 100 * r.DimLevelShare, r.MostExtremeTiles, r.SmallestStep, cvd(0), cvd(1), cvd(2));
    if (!r.Ok()) {
      // Lists only the rules that were broken, each with its count, and puts a comma before every
      // entry but the first.
      std::string perRule;
      for (int k = 0; k < PackRules::kRuleCount; ++k)
        if (r.FaultsByRule[k])
          perRule += fmt::format("{}{} {}", perRule.empty() ? "" : ", ", PackRules::RuleName(static_cast<PackRules::Rule>(k)),
                                 r.FaultsByRule[k]);
      // The empty string padded to ten columns indents the second line, so it lines up under the
      // text after the pack name.
      faultLines.push_back(fmt::format("{:<10} faults by rule: {}\n{:<10} first faulty level {}: {}", LevelTypeMethods::FileName(t),
                                       perRule, "", r.FirstFaultLevel, r.FirstFault));
      ok = false;
    }
  }
  for (const auto& line : faultLines) fmt::print("{}\n", line);
  fmt::print(
      "C* p10: 10th percentile of the levels' mean chroma; grey3+: levels with 3 or more tiles below C* {}, grey: most in\n"
      "one level; dim<30: levels with a tile darker than L* 30; dark: most tiles in one level darker than L* {} or lighter\n"
      "than L* {}; min dE: smallest neighbour step (CIEDE2000); protan/deutan/tritan: the same under simulated dichromacy\n"
      "(Machado et al. 2009), and the share of levels whose smallest step stays at least {}\n",
      PackRules::kGreyChroma, PackRules::kDarkL, PackRules::kLightL, PackRules::kCvdGoodStep);
  // Thrown only after the tables and the legend are out, so a failing run still prints its full
  // report. The 1 is the exit code.
  if (!ok) throw CLI::RuntimeError(1);
}

// The colour-vision help measured: the smallest neighbour step under each simulated vision,
// without and with the help, and how many levels keep the normal-vision guarantee.
void ColorVisionTable(const PacksOptions& o) {
  const platform::Resources resources(o.assets);
  fmt::print("{:<10} {:>6}  {:>19}  {:>19}  {:>19}\n", "", "", "protanopia", "deuteranopia", "tritanopia");
  fmt::print("{:<10} {:>6}  {:>9} {:>9}  {:>9} {:>9}  {:>9} {:>9}\n", "pack", "levels", "without", "with", "without",
             "with", "without", "with");
  // Kept for the second table, which is printed after the first one is complete.
  std::vector<ColorVisionReport> reports;
  for (LevelType t : SelectTypes(o.type)) {
    const auto bytes = resources.LoadBytes(LevelTypeMethods::PackKey(t));
    // Unlike in Validate, a missing pack stops the command here, before the second table.
    if (!bytes) throw std::runtime_error("missing pack " + resources.Resolve(LevelTypeMethods::PackKey(t)).string());
    reports.push_back(PackValidator::MeasureColorVision(t, *bytes));
    // The reference is used only within this pass, because the next push_back may move the
    // elements.
    const ColorVisionReport& r = reports.back();
    fmt::print("{:<10} {:>6}  {:>9.2f} {:>9.2f}  {:>9.2f} {:>9.2f}  {:>9.2f} {:>9.2f}\n", LevelTypeMethods::FileName(t),
               r.LevelCount, r.SmallestWithout[0], r.SmallestWith[0], r.SmallestWithout[1], r.SmallestWith[1],
               r.SmallestWithout[2], r.SmallestWith[2]);
  }
  fmt::print("\nlevels whose every step stays at least the normal-vision minimum, without -> with the help:\n");
  for (const ColorVisionReport& r : reports) {
    fmt::print("{:<10}", LevelTypeMethods::FileName(r.Type));
    // The counts become percentages of the pack's levels, so 365 of 730 print as 50.0%. The lower
    // bound of 1 avoids a division by zero for a pack without levels.
    for (size_t k = 0; k < 3; ++k)
      fmt::print("  {:>5.1f}% -> {:>5.1f}%", 100.0 * r.ApartWithout[k] / std::max(1, r.LevelCount),
                 100.0 * r.ApartWith[k] / std::max(1, r.LevelCount));
    fmt::print("   (min {} dE)\n", PackRules::MinNeighbourStep(LevelTypeMethods::ColorCount(r.Type)));
    // Level numbers start at 1, so 0 means that no level failed under this vision. Otherwise the
    // number printed is the rest: with 730 levels and 728 kept apart, it is 2.
    for (size_t k = 0; k < 3; ++k)
      if (r.FirstLevelNotKeptApart[k] != 0)
        fmt::print("{:<10}  {}: {} levels no shear keeps apart, the first is level {}\n", "",
                   k == 0 ? "protanopia" : k == 1 ? "deuteranopia" : "tritanopia", r.LevelCount - r.ApartWith[k],
                   r.FirstLevelNotKeptApart[k]);
  }
}

// Prints one level as a table with two views in each row: the colour that belongs there when
// solved, with the row it starts in, and the colour that occupies that row at the start.
void Show(const PacksOptions& o) {
  const LevelType t = ParseType(o.type);
  const platform::Resources resources(o.assets);
  const LevelData level = LevelLoader::Load(resources, t, o.level);
  const int32_t c = static_cast<int32_t>(level.Colors.size());
  fmt::print("{} ({}) level {}: {} colors, locked rows", LevelTypeMethods::FileName(t), LevelTypeMethods::GetId(t), o.level, c);
  for (int32_t v : level.LockedColors) fmt::print(" {}", v);
  fmt::print("\n");
  std::vector<ColorMath::Lab> labs;
  for (const auto& col : level.Colors) labs.push_back(ColorMath::ToLab(PackRules::ToRgb8(col)));

  // Draws six blanks on a coloured background and one plain blank, seven visible columns in all.
  // The header leaves the same seven free, so change both together. With --plain both are empty.
  auto swatch = [&](int32_t colour) {
    if (o.plain) return std::string();
    const auto rgb = PackRules::ToRgb8(level.Colors[colour]);
    return fmt::format("\x1b[48;2;{};{};{}m      \x1b[0m ", rgb.r, rgb.g, rgb.b);
  };
  // Which colour starts in each left-column row.
  std::vector<int32_t> startAt(c, -1);
  // Turns the order around, from the row of each colour to the colour in each row: 2, 0, 1 becomes
  // 1, 2, 0. Rows outside the table are skipped so that nothing is written past the vector, and a
  // row no colour starts in keeps -1 and prints as a question mark.
  for (int32_t i = 0; i < c; ++i)
    if (level.InitialColorOrder[i] >= 0 && level.InitialColorOrder[i] < c) startAt[level.InitialColorOrder[i]] = i;

  fmt::print("{:>3}  {:<7} {}{:>5} {:>7}   {}\n", "row", "solved", o.plain ? "" : "       ", "start", "dE next", "left column at start");
  for (int32_t i = 0; i < c; ++i) {
    const auto rgb = PackRules::ToRgb8(level.Colors[i]);
    const bool locked = std::find(level.LockedColors.begin(), level.LockedColors.end(), i) != level.LockedColors.end();
    // The step is measured to the row below, so the last row has none and stays blank.
    const std::string next = i + 1 < c ? fmt::format("{:.2f}", ColorMath::DeltaE2000(labs[i], labs[i + 1])) : "";
    const std::string start = startAt[i] >= 0 ? fmt::format("{}#{:02x}{:02x}{:02x} color {}", swatch(startAt[i]),
                                                            PackRules::ToRgb8(level.Colors[startAt[i]]).r,
                                                            PackRules::ToRgb8(level.Colors[startAt[i]]).g,
                                                            PackRules::ToRgb8(level.Colors[startAt[i]]).b, startAt[i])
                                              : "?";
    fmt::print("{:>3}  #{:02x}{:02x}{:02x} {}{:>5} {:>7}   {}{}\n", i, rgb.r, rgb.g, rgb.b, swatch(i),
               level.InitialColorOrder[i], next, start, locked ? "  locked" : "");
  }
}
// The day of level 1, as the game's level clock has it.
std::chrono::local_days FirstDay() {
  // A default-constructed timer supplies the date, so the tool follows the game if its first day
  // changes.
  const LevelTimer defaults;
  return LevelTimer::MakeFirstDay(defaults.firstDayYear, defaults.firstDayMonth, defaults.firstDayDay);
}

// "Thu 24 Dec" or "24 Dec 2026".
std::string DateText(std::chrono::local_days day, bool weekdayFirst) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const std::chrono::year_month_day d(day);
  // chrono counts months from 1 and the table from 0. The weekday encoding below already starts at
  // 0 for Sunday and needs no shift.
  const char* month = kMonths[static_cast<unsigned>(d.month()) - 1];
  if (weekdayFirst)
    return fmt::format("{} {:>2} {}", kWeekdays[std::chrono::weekday(day).c_encoding()], static_cast<unsigned>(d.day()), month);
  return fmt::format("{} {} {}", static_cast<unsigned>(d.day()), month, static_cast<int>(d.year()));
}

// A level number, or the date whose level it is.
int32_t ParseDay(const std::string& text) {
  int year = 0, month = 0, day = 0, end = 0;
  // %n stores how many characters were read, and comparing it with the length rejects trailing
  // text such as 2026-12-24x. A plain number fills only the first field and falls through to the
  // level parser.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &end) == 3 && end == static_cast<int>(text.size())) {
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    // The pattern also accepts impossible dates such as 2026-02-30, which are refused here before
    // any day arithmetic.
    if (!date.ok()) throw CLI::ValidationError("--from", "no such date: " + text);
    // The first day itself is 0 days away and becomes level 1, the next day level 2. An earlier
    // date gives 0 or less, which Sheet turns down.
    return static_cast<int32_t>((std::chrono::local_days(date) - FirstDay()).count()) + 1;
  }
  size_t used = 0;
  int32_t level = 0;
  try {
    level = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // The length test rejects text such as 28x, where only two of three characters were read. The
  // test for 0 is still needed for empty text, where both lengths would be 0 and agree.
  if (used == 0 || used != text.size()) throw CLI::ValidationError("--from", "'" + text + "' is neither a level number nor a date YYYY-MM-DD");
  return level;
}

// Checks the whole range before drawing anything, then decodes one level per day and writes them
// as one picture.
void Sheet(const PacksOptions& o) {
  const LevelType t = ParseType(o.type);
  const int32_t from = ParseDay(o.from);
  if (o.days < 1) throw CLI::ValidationError("--days", "must be at least 1");
  if (from < 1) throw CLI::ValidationError("--from", fmt::format("day {} comes before level 1 ({})", from, DateText(FirstDay(), false)));
  const platform::Resources resources(o.assets);
  const auto pack = LevelLoader::LoadAsset(resources, t);
  // Records have a fixed size per type, so the pack's length gives its number of levels.
  const int32_t count = static_cast<int32_t>(pack.size() / LevelTypeMethods::RecordSize(t));
  // Both ends count, so 28 days from day 30 end at day 57, and the pack must reach that far.
  if (from + o.days - 1 > count)
    throw CLI::ValidationError("--days", fmt::format("{} holds levels 1 to {}; days {} to {} asked for", LevelTypeMethods::FileName(t),
                                                     count, from, from + o.days - 1));
  std::vector<SheetDay> days;
  for (int32_t n = from; n < from + o.days; ++n) {
    // Level n falls n - 1 days after the first day, so level 1 gets the first day itself.
    days.push_back({fmt::format("{:>4}   {}", n, DateText(FirstDay() + std::chrono::days(n - 1), true)),
                    LevelLoader::Decode(t, pack, n)});
  }
  // The last date is offset by from + days - 2 for the same reason: 28 days from level 1 end 27
  // days after the first day, on level 28.
  const std::string title = fmt::format("{} \u00b7 days {}\u2013{} \u00b7 {} \u2013 {}", LevelTypeMethods::GetLabel(t), from,
                                        from + o.days - 1, DateText(FirstDay() + std::chrono::days(from - 1), false),
                                        DateText(FirstDay() + std::chrono::days(from + o.days - 2), false));
  const auto fontFile = FindSheetFontFile();
  // The font is optional. Without it the pointer is null, a warning goes to standard error, and
  // the sheet is still drawn and saved.
  const auto font = fontFile.empty() ? nullptr : SheetFont::Load(fontFile);
  if (!font) std::cerr << "warning: DejaVu Sans not found; the sheet has no words\n";
  const SheetImage image = RenderPaletteSheet(title, days, font.get());
  // The default name joins type and first day, such as n12-day30.png, and lies in the current
  // directory.
  const std::string output = o.output.empty() ? fmt::format("{}-day{}.png", LevelTypeMethods::GetId(t), from) : o.output;
  // Three bytes per pixel and a stride of three times the width mean that the rows must follow
  // each other without padding. A return value of 0 means failure.
  if (!stbi_write_png(output.c_str(), image.Width, image.Height, 3, image.Rgb.data(), image.Width * 3))
    throw std::runtime_error("cannot write " + output);
  fmt::print("{}: {} days of {} from day {} ({}x{})\n", output, o.days, LevelTypeMethods::FileName(t), from, image.Width, image.Height);
}

}  // namespace

// The callbacks run when the command line is parsed, after this function has returned. Each
// therefore holds its own copy of the shared pointer, which keeps the options alive along with the
// references that the flags write through.
void RegisterPacksCommand(CLI::App& app, const ToolContext& context) {
  auto options = std::make_shared<PacksOptions>();
  // Must come before the flags are added, because capture_default_str() copies the value of that
  // moment into the help text.
  options->assets = context.defaultAssets.string();
  CLI::App* packs = app.add_subcommand("packs", "Level packs: generate, validate, color-vision, show, sheet");
  // Exactly one subcommand is accepted per run, so those that bind the same field, such as type,
  // do not overwrite each other.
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
  // Required because the shared default "all" names no single level type and ParseType would
  // refuse it.
  show->add_option("TYPE", options->type, "Level type id or name")->required();
  show->add_option("LEVEL", options->level, "Level number (1 = first day)")->required();
  show->add_flag("--plain", options->plain, "No color swatches");
  show->callback([options] { Show(*options); });

  CLI::App* sheet = packs->add_subcommand("sheet", "Draw days of a pack as a PNG, also under simulated color-blindness");
  addAssets(sheet);
  sheet->add_option("--type", options->type, "Level type id or name")->required();
  // Stays text here, since it may be a number or a date. Sheet has ParseDay turn it into a level
  // number.
  sheet->add_option("--from", options->from, "First day: a level number or a date YYYY-MM-DD")->capture_default_str();
  sheet->add_option("--days", options->days, "Days, one strip each")->capture_default_str();
  sheet->add_option("-o,--output", options->output, "PNG file (default TYPE-dayFROM.png)");
  sheet->callback([options] { Sheet(*options); });
}

}  // namespace tools
