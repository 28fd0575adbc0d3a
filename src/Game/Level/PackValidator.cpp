// PackValidator.cpp: walks a pack record by record.
#include "Game/Level/PackValidator.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Game/Level/ColorVision.h"
#include "Game/Level/ColorVisionHelp.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"

namespace Game::Level {
using Rule = PackRules::Rule;

// Splits a pack into whole records and decodes them in level order. Validation turns each record
// into colours and their measures, runs the level rules on them and folds the measures into pack
// figures, which become shares once the walk ends. Two pieces of state pass from level to level,
// the latest looks and the last level that showed each hue part, so levels must be visited in
// ascending order. The colour-vision measurement walks the same records but judges no pack rules:
// it compares neighbour steps with and without the help for each simulated deficiency.
PackReport PackValidator::Validate(LevelType levelType, std::span<const uint8_t> pack, int32_t minLevels) {
  PackReport report;
  report.Type = levelType;
  const int32_t c = LevelTypeMethods::ColorCount(levelType);
  const int32_t l = LevelTypeMethods::LockedColorCount(levelType);
  const size_t recordSize = static_cast<size_t>(LevelTypeMethods::RecordSize(levelType));
  report.LevelCount = static_cast<int32_t>(pack.size() / recordSize);

  // Counts the rule and keeps only the first message. FaultCount is left to the callers, since a
  // level counts once however many rules it breaks. Level 0 can mark "none" because levels start
  // at 1.
  auto fault = [&](int32_t level, Rule rule, std::string message) {
    ++report.FaultsByRule[static_cast<int>(rule)];
    if (report.FirstFaultLevel == 0) {
      report.FirstFaultLevel = level;
      report.FirstFault = std::move(message);
    }
  };

  std::array<int32_t, 3> readable{}, good{};
  std::vector<double> meanChromas;
  int32_t greyLevels = 0, dimLevels = 0;
  report.SmallestStep = std::numeric_limits<double>::infinity();
  report.SmallestStepUnder.fill(std::numeric_limits<double>::infinity());
  std::vector<LevelLook> week;  // this level and the ones before it that variety looks at
  std::array<int32_t, LevelLook::kHueSectors> lastSeen{};
  for (int32_t level = 1; level <= report.LevelCount; ++level) {
    const LevelData data = LevelLoader::Decode(levelType, pack, level);
    std::vector<ColorMath::Rgb8> colors;
    for (const auto& col : data.Colors) colors.push_back(PackRules::ToRgb8(col));
    LevelLook look = PackRules::Measure(colors);

    const int32_t faultsBefore = report.FaultCount;
    std::vector<PackRules::Fault> faults;
    if (auto f = PackRules::CheckStructure(data, c, l)) faults.push_back({Rule::Structure, *f});
    if (auto g = PackRules::CheckGradient(look.Labs)) faults.push_back({Rule::Steps, *g});
    for (auto& f : PackRules::LookFaults(look)) faults.push_back(std::move(f));
    // Dropping the oldest look before adding the new one caps the window at seven: at level 8,
    // level 1 leaves and levels 2 to 8 remain. CheckVariety judges the last entry, so the new look
    // must be pushed before the call.
    if (week.size() == static_cast<size_t>(PackRules::kVarietyDays)) week.erase(week.begin());
    week.push_back(look);
    if (auto v = PackRules::CheckVariety(week)) faults.push_back({Rule::Variety, *v});
    if (auto m = PackRules::CheckMonth(lastSeen, look, level)) faults.push_back({Rule::Month, *m});
    for (auto& f : faults) fault(level, f.rule, std::move(f.message));
    // A level with three faults adds three to the rule counts but only one here.
    report.FaultCount = faultsBefore + (faults.empty() ? 0 : 1);

    // Must follow CheckMonth, which expects lastSeen to describe the levels before this one.
    for (int s = 0; s < LevelLook::kHueSectors; ++s)
      if (look.Sectors[s]) lastSeen[s] = level;
    meanChromas.push_back(look.MeanChroma);
    greyLevels += look.GreyTiles >= 3;
    dimLevels += look.DimTiles > 0;
    report.MostGreyTiles = std::max(report.MostGreyTiles, look.GreyTiles);
    report.MostExtremeTiles = std::max(report.MostExtremeTiles, look.DarkTiles + look.LightTiles);
    report.SmallestStep = std::min(report.SmallestStep, look.SmallestStep);
    for (size_t k = 0; k < 3; ++k) {
      report.SmallestStepUnder[k] = std::min(report.SmallestStepUnder[k], look.SmallestStepUnder[k]);
      readable[k] += look.SmallestStepUnder[k] >= PackRules::kCvdMinStep;
      good[k] += look.SmallestStepUnder[k] >= PackRules::kCvdGoodStep;
    }
  }

  auto packFault = [&](Rule rule, std::string message) {
    ++report.FaultCount;
    // One past the last level is never 0, even for an empty pack, so a pack fault can still be
    // recorded as the first one.
    fault(report.LevelCount + 1, rule, std::move(message));
  };
  if (pack.size() % recordSize != 0)
    packFault(Rule::PackSize, fmt::format("pack ends with {} bytes of a partial record", pack.size() % recordSize));
  if (report.LevelCount < minLevels)
    packFault(Rule::PackSize, fmt::format("pack holds {} levels, fewer than {}", report.LevelCount, minLevels));
  const double n = report.LevelCount;
  // n is a double, so the shares are not cut to whole numbers, and the zero test spares an empty
  // pack the division and this fault. With 10 levels, 4 good ones give 0.4 and a fault, while 5
  // give 0.5 and pass.
  for (size_t k = 0; k < 3; ++k) {
    report.CvdReadableShare[k] = n ? readable[k] / n : 0;
    report.CvdGoodShare[k] = n ? good[k] / n : 0;
    if (n && report.CvdGoodShare[k] < PackRules::kCvdGoodShare)
      packFault(Rule::ColorBlindShare,
                fmt::format("only {:.1f}% of the levels keep a step of {} under simulated {} (at least {:.0f}%)",
                            100 * report.CvdGoodShare[k], PackRules::kCvdGoodStep,
                            ColorVisionName(kColorVisionDeficiencies[k]), 100 * PackRules::kCvdGoodShare));
  }
  if (!meanChromas.empty()) {
    std::sort(meanChromas.begin(), meanChromas.end());
    // Nearest rank in the sorted values: 28 levels give 0.1 * 27 + 0.5 = 3.2, cut to index 3, the
    // fourth lowest.
    report.MeanChromaP10 = meanChromas[static_cast<size_t>(0.1 * static_cast<double>(meanChromas.size() - 1) + 0.5)];
    report.GreyLevelShare = greyLevels / n;
    report.DimLevelShare = dimLevels / n;
  } else {
    // Without levels the minima still hold their infinite starting value, so the report gets 0
    // instead.
    report.SmallestStep = 0;
    report.SmallestStepUnder.fill(0);
  }
  return report;
}

ColorVisionReport PackValidator::MeasureColorVision(LevelType levelType, std::span<const uint8_t> pack) {
  using ColorVisionHelp::Help;
  ColorVisionReport report;
  report.Type = levelType;
  const size_t recordSize = static_cast<size_t>(LevelTypeMethods::RecordSize(levelType));
  report.LevelCount = static_cast<int32_t>(pack.size() / recordSize);
  report.SmallestWithout.fill(std::numeric_limits<double>::infinity());
  report.SmallestWith.fill(std::numeric_limits<double>::infinity());
  for (int32_t level = 1; level <= report.LevelCount; ++level) {
    const LevelData data = LevelLoader::Decode(levelType, pack, level);
    std::vector<ColorMath::Rgb8> colors;
    for (const auto& col : data.Colors) colors.push_back(PackRules::ToRgb8(col));
    const double need = PackRules::MinNeighbourStep(static_cast<int32_t>(colors.size()));
    for (Help help : {Help::RedGreen, Help::BlueYellow}) {
      const std::vector<ColorMath::Rgb8> shown = ColorVisionHelp::Show(colors, help);
      for (ColorVision vision : ColorVisionHelp::Served(help)) {
        // Holds only while the deficiencies are numbered from 1 in the order of that array; a
        // value of 0 would wrap to a huge index.
        const auto k = static_cast<size_t>(vision) - 1;  // the index in kColorVisionDeficiencies
        const double without = ColorVisionHelp::SmallestStepSeen(colors, vision);
        const double with = ColorVisionHelp::SmallestStepSeen(shown, vision);
        report.SmallestWithout[k] = std::min(report.SmallestWithout[k], without);
        report.SmallestWith[k] = std::min(report.SmallestWith[k], with);
        report.ApartWithout[k] += without >= need ? 1 : 0;
        if (with >= need)
          ++report.ApartWith[k];
        else if (report.FirstLevelNotKeptApart[k] == 0)
          report.FirstLevelNotKeptApart[k] = level;
      }
    }
  }
  if (report.LevelCount == 0) report.SmallestWithout = report.SmallestWith = {};
  return report;
}

}  // namespace Game::Level
