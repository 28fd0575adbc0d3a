// PackValidator.cpp: walks a pack record by record.
#include "Game/Level/PackValidator.h"

#include <fmt/format.h>

#include <limits>
#include <vector>

#include "Game/Level/ColorVision.h"
#include "Game/Level/LevelLoader.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Level/PackRules.h"

namespace Game::Level {

PackReport PackValidator::Validate(LevelType levelType, std::span<const uint8_t> pack, int32_t minLevels) {
  PackReport report;
  report.Type = levelType;
  const int32_t c = LevelTypeMethods::ColorCount(levelType);
  const int32_t l = LevelTypeMethods::LockedColorCount(levelType);
  const size_t recordSize = static_cast<size_t>(LevelTypeMethods::RecordSize(levelType));
  report.LevelCount = static_cast<int32_t>(pack.size() / recordSize);

  auto fault = [&](int32_t level, std::string message) {
    if (report.FaultCount++ == 0) {
      report.FirstFaultLevel = level;
      report.FirstFault = std::move(message);
    }
  };

  std::array<int32_t, 3> readable{};
  double smallest = std::numeric_limits<double>::infinity();
  std::vector<ColorMath::Lab> previous;
  for (int32_t level = 1; level <= report.LevelCount; ++level) {
    const LevelData data = LevelLoader::Decode(levelType, pack, level);
    std::vector<ColorMath::Rgb8> colors;
    std::vector<ColorMath::Lab> labs;
    for (const auto& col : data.Colors) {
      colors.push_back(PackRules::ToRgb8(col));
      labs.push_back(ColorMath::ToLab(colors.back()));
    }
    if (auto f = PackRules::CheckStructure(data, c, l)) {
      fault(level, *f);
    } else if (auto g = PackRules::CheckGradient(labs)) {
      fault(level, *g);
    } else if (!previous.empty()) {
      const double change = PackRules::EndsChange(previous, labs);
      if (change < PackRules::kMinEndsChange)
        fault(level, fmt::format("end colours differ from the day before by only {:.2f} (at least {})", change,
                                 PackRules::kMinEndsChange));
    }
    smallest = std::min(smallest, PackRules::SmallestStep(labs));
    for (size_t k = 0; k < PackRules::kCvds.size(); ++k)
      if (PackRules::SmallestStepUnder(colors, PackRules::kCvds[k]) >= PackRules::kCvdReadableStep) ++readable[k];
    previous = std::move(labs);
  }

  if (pack.size() % recordSize != 0)
    fault(report.LevelCount + 1, fmt::format("pack ends with {} bytes of a partial record", pack.size() % recordSize));
  if (report.LevelCount < minLevels)
    fault(report.LevelCount + 1, fmt::format("pack holds {} levels, fewer than {}", report.LevelCount, minLevels));
  for (size_t k = 0; k < readable.size(); ++k)
    report.CvdReadableShare[k] = report.LevelCount ? static_cast<double>(readable[k]) / report.LevelCount : 0;
  report.SmallestStep = report.LevelCount ? smallest : 0;
  return report;
}

ColorVisionReport PackValidator::MeasureColorVision(LevelType levelType, std::span<const uint8_t> pack) {
  using ColorVision::Help;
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
      const std::vector<ColorMath::Rgb8> shown = ColorVision::Show(colors, help);
      for (ColorMath::Cvd kind : ColorVision::Served(help)) {
        const auto k = static_cast<size_t>(kind);
        const double without = ColorVision::SmallestStepSeen(colors, kind);
        const double with = ColorVision::SmallestStepSeen(shown, kind);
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
