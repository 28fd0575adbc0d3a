// PackGenerator.cpp: palette designs, even spacing, quantisation and rule checks.
#include "Game/Level/PackGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>
#include <stdexcept>

#include "Game/Level/ColorMath.h"
#include "Game/Level/ColorVision.h"
#include "Game/Level/LevelData.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Level/PackRules.h"
#include "Game/Level/Prng.h"

namespace Game::Level {
using namespace ColorMath;

namespace {
constexpr int kSamples = 24;          // path resolution for the arc-length spacing
constexpr int kMaxAttempts = 100000;  // designs per level; never reached with sound rules
constexpr int kStretches = 12;        // candidates cut from one design
constexpr int32_t kLaxMudColors = 18;  // colour counts from which the mud limit is lax
constexpr int32_t kAdaptColors = 15;   // and from which designs are drawn by their success
constexpr int kCandidatesIfMuddy = 4;  // passing candidates sought while the best is muddy

// OKLCh with the hue in degrees, unwrapped along a path (it may pass 360 or go below 0).
struct Lch {
  double L = 0, C = 0, h = 0;
};

// A designed palette: a smooth path through its knots, from t = 0 to t = 1.
struct Design {
  std::vector<Lch> knots;

  Lch At(double t) const {
    const int n = static_cast<int>(knots.size());
    const double x = std::clamp(t, 0.0, 1.0) * (n - 1);
    const int i = std::min(static_cast<int>(x), n - 2);
    const double u = x - i;
    // Catmull-Rom; beyond the ends the knots are mirrored, so the path runs on straight.
    auto knot = [&](int k) {
      if (k < 0) return Mirror(knots[0], knots[1]);
      if (k >= n) return Mirror(knots[n - 1], knots[n - 2]);
      return knots[k];
    };
    const Lch p0 = knot(i - 1), p1 = knot(i), p2 = knot(i + 1), p3 = knot(i + 2);
    auto cr = [u](double a, double b, double c, double d) {
      return 0.5 * (2 * b + (c - a) * u + (2 * a - 5 * b + 4 * c - d) * u * u + (3 * b - a - 3 * c + d) * u * u * u);
    };
    return {cr(p0.L, p1.L, p2.L, p3.L), std::max(0.0, cr(p0.C, p1.C, p2.C, p3.C)), cr(p0.h, p1.h, p2.h, p3.h)};
  }

  static Lch Mirror(const Lch& end, const Lch& next) {
    return {2 * end.L - next.L, 2 * end.C - next.C, 2 * end.h - next.h};
  }
};

OkLab ToOkLab(double l, double c, double hDeg) {
  const double h = hDeg * std::numbers::pi / 180;
  return {l, c * std::cos(h), c * std::sin(h)};
}

// The largest chroma of this lightness and hue that sRGB can show, to 1e-4.
double MaxChroma(double l, double hDeg) {
  const double h = hDeg * std::numbers::pi / 180, cosH = std::cos(h), sinH = std::sin(h);
  double lo = 0, hi = 0.37;
  for (int i = 0; i < 12; ++i) {
    const double mid = (lo + hi) / 2;
    (InGamut(OkLabToLinear({l, mid * cosH, mid * sinH})) ? lo : hi) = mid;
  }
  return lo;
}

// Orange turns brown and yellow-green olive unless they are light; such a tile looks muddy
// beside clean colours. By OKLCh hue, the lightness below which a clear colour of it is
// muddy: `strict` is the taste, the other the limit that still leaves enough long designs for
// 18 colours, whose candidates are ranked by the taste instead.
bool Muddy(const Lch& c, bool strict) {
  if (c.C < 0.035) return false;
  const double h = std::fmod(std::fmod(c.h, 360) + 360, 360);
  if (!strict) return h > 50 && h < 128 && c.L < 0.62;
  if (h < 40 || h >= 135) return false;
  return c.L < (h < 60 ? 0.60 : h < 90 ? 0.70 : 0.80);
}

int MuddyTiles(std::span<const Rgb8> colors) {
  int muddy = 0;
  for (const Rgb8& c : colors) {
    const OkLab ok = LinearToOkLab(ToLinear(c));
    muddy += Muddy({ok.L, std::hypot(ok.a, ok.b), std::atan2(ok.b, ok.a) * 180 / std::numbers::pi}, true);
  }
  return muddy;
}

// The designs, each a function of the random numbers. Ranges are OKLCh: L 0..1, C up to
// about 0.3, hue in degrees (red 29, orange 55, yellow 110, green 142, cyan 195, blue 264,
// violet 300, magenta 330).
using Drawer = Design (*)(Prng&);
#define R(lo, hi) rng.Range(lo, hi)

// A turn of either sign; the two draws stay in this order on every compiler.
double Turn(Prng& rng, double lo, double hi) {
  const double sign = rng.Unit() < 0.5 ? 1 : -1;
  return sign * rng.Range(lo, hi);
}

Design Sunset(Prng& rng) {
  return {{{R(.40, .46), R(.13, .17), R(280, 300)},
           {R(.58, .63), R(.18, .23), R(340, 355)},
           {R(.74, .79), R(.15, .19), R(400, 415)},
           {R(.90, .94), R(.13, .17), R(448, 462)}}};
}
Design Sea(Prng& rng) {
  return {{{R(.40, .46), R(.13, .18), R(265, 285)},
           {R(.56, .62), R(.13, .17), R(230, 245)},
           {R(.72, .78), R(.12, .15), R(190, 202)},
           {R(.90, .94), R(.10, .14), R(140, 160)}}};
}
Design Berry(Prng& rng) {
  return {{{R(.40, .46), R(.15, .19), R(262, 278)},
           {R(.56, .62), R(.20, .25), R(318, 335)},
           {R(.72, .78), R(.16, .20), R(360, 375)},
           {R(.88, .93), R(.09, .12), R(410, 425)}}};
}
Design Aurora(Prng& rng) {
  return {{{R(.42, .48), R(.12, .17), R(290, 305)},
           {R(.55, .62), R(.12, .16), R(248, 262)},
           {R(.69, .76), R(.10, .14), R(190, 205)},
           {R(.81, .87), R(.16, .20), R(138, 150)},
           {R(.90, .95), R(.15, .19), R(104, 112)}}};
}
Design Spring(Prng& rng) {
  return {{{R(.42, .48), R(.10, .14), R(195, 215)},
           {R(.60, .66), R(.14, .18), R(160, 172)},
           {R(.77, .83), R(.18, .22), R(136, 146)},
           {R(.91, .95), R(.16, .20), R(105, 112)}}};
}
Design Fire(Prng& rng) {
  return {{{R(.42, .48), R(.16, .20), R(355, 370)},
           {R(.58, .64), R(.20, .24), R(385, 395)},
           {R(.73, .78), R(.17, .20), R(410, 420)},
           {R(.85, .89), R(.16, .19), R(438, 448)},
           {R(.93, .96), R(.14, .18), R(460, 470)}}};
}
Design Twilight(Prng& rng) {
  return {{{R(.40, .46), R(.14, .18), R(235, 250)},
           {R(.56, .62), R(.15, .19), R(275, 288)},
           {R(.72, .78), R(.14, .18), R(310, 325)},
           {R(.88, .93), R(.09, .12), R(355, 375)}}};
}
// Warm to cool: from a light orange or yellow the short way through green, from a coral red
// the long way through pink and violet; the cool end deep.
Design WarmCool(Prng& rng) {
  const bool red = rng.Unit() < 0.4;
  const double warm = red ? R(15, 40) : R(55, 100), cool = R(205, 270);
  const Lch a{red ? R(.70, .78) : R(.84, .92), R(.14, .20), warm}, b{R(.40, .50), R(.13, .19), red ? cool - 360 : cool};
  const Lch mid{(a.L + b.L) / 2 + R(0, .06), R(.13, .18), (a.h + b.h) / 2};
  return {{a, mid, b}};
}
// Two hues about opposite each other, joined through a pale, light middle.
Design LightMiddle(Prng& rng) {
  const double h0 = R(0, 360), turn = Turn(rng, 150, 190);
  return {{{R(.52, .68), R(.13, .20), h0},
           {R(.86, .93), R(.06, .09), h0 + turn / 2},
           {R(.52, .68), R(.13, .20), h0 + turn}}};
}
// One hue from deep to pale, drifting a little, most saturated in the middle.
Design SingleHue(Prng& rng) {
  const double h = R(0, 360), drift = Turn(rng, 40, 80);
  return {{{R(.40, .46), R(.12, .16), h - drift / 2},
           {R(.64, .72), R(.22, .28), h},
           {R(.90, .95), R(.08, .12), h + drift / 2}}};
}
// Two vivid hues a moderate arc apart, dark to light.
Design Duo(Prng& rng) {
  const double h0 = R(0, 360), turn = Turn(rng, 80, 150);
  return {{{R(.42, .52), R(.14, .20), h0}, {R(.64, .74), R(.16, .22), h0 + turn / 2}, {R(.86, .94), R(.14, .20), h0 + turn}}};
}
#undef R

constexpr Drawer kDesigns[] = {Sunset, Sea, Berry, Aurora, Spring, Fire, Twilight,
                               WarmCool, WarmCool, LightMiddle, LightMiddle, SingleHue, SingleHue, Duo, Duo};

// Draws the designs; where `adapt`, in proportion to how often each has given a passing
// level of this pack so far, so that designs that rarely suit a long gradient are seldom
// sampled in vain (every design keeps a floor). Otherwise a design used in the last
// kFreshDays days is not drawn again, so that days look different even where their end
// colours' families do not (long gradients have too few designs to spare for that). It
// depends only on the levels before, so packs stay reproducible.
class DesignOdds {
 public:
  static constexpr int kFreshDays = 2;

  explicit DesignOdds(bool adapt) : _adapt(adapt) {
    _draws.fill(0);
    _passes.fill(0);
    _recent.fill(std::size(kDesigns));
  }

  // The index of a design, then the design, possibly the other way round.
  std::pair<size_t, Design> Draw(Prng& rng) {
    std::array<double, std::size(kDesigns)> weight{};
    double sum = 0;
    for (size_t d = 0; d < weight.size(); ++d) {
      // The list names some designs twice; recency goes by the design, not its place.
      const bool recent = std::any_of(_recent.begin(), _recent.end(),
                                      [&](size_t r) { return r < std::size(kDesigns) && kDesigns[r] == kDesigns[d]; });
      weight[d] = _adapt ? std::max(0.03, (_passes[d] + 1.0) / (_draws[d] + 4.0)) : recent ? 0 : 1;
      sum += weight[d];
    }
    double pick = rng.Range(0, sum);
    size_t d = 0;
    while (d + 1 < weight.size() && (weight[d] == 0 || pick >= weight[d])) pick -= weight[d++];
    ++_draws[d];
    Design design = kDesigns[d](rng);
    if (rng.Unit() < 0.5) std::reverse(design.knots.begin(), design.knots.end());
    return {d, std::move(design)};
  }
  void Passed(size_t design) { ++_passes[design]; }
  void Used(size_t design) {
    std::rotate(_recent.begin(), _recent.begin() + 1, _recent.end());
    _recent.back() = design;
  }

 private:
  bool _adapt;
  std::array<int64_t, std::size(kDesigns)> _draws, _passes;
  std::array<size_t, kFreshDays> _recent;
};

// The colour of the design at t, its chroma held inside the gamut with a little room for
// rounding to bytes.
OkLab Realise(const Design& d, double t, Lch* lch = nullptr) {
  Lch c = d.At(t);
  c.L = std::clamp(c.L, 0.0, 1.0);
  if (!InGamut(OkLabToLinear(ToOkLab(c.L, c.C / 0.97, c.h)))) c.C = 0.97 * MaxChroma(c.L, c.h);
  if (lch) *lch = c;
  return ToOkLab(c.L, c.C, c.h);
}

// A design sampled along its length: the CIEDE2000 arc length as seen with normal vision and
// each simulated deficiency, and the blend of the normal one with the least-seeing dichromat's
// in which the tiles are spaced. Where a deficiency flattens the path the tiles so stand
// further apart and every eye gets a usable step, while the steps of normal vision stay even
// to within 1 / (1 - kCvdWeight).
constexpr double kCvdWeight = 0.5;
struct Sampled {
  std::array<double, kSamples + 1> blend{};
  std::array<double, kSamples + 1> normal{};
  std::array<std::array<double, kSamples + 1>, 3> cvd{};  // per kColorVisionDeficiencies

  // nullopt when the design is muddy somewhere.
  static std::optional<Sampled> Of(const Design& design, bool strict) {
    Sampled s;
    std::array<Lab, 4> prev{};
    for (int i = 0; i <= kSamples; ++i) {
      Lch lch;
      const OkLab ok = Realise(design, static_cast<double>(i) / kSamples, &lch);
      if (Muddy(lch, strict)) return std::nullopt;
      const LinearRgb linear = OkLabToLinear(ok);
      std::array<Lab, 4> labs{LinearToLab(linear)};
      for (size_t k = 0; k < 3; ++k) labs[k + 1] = LinearToLab(SimulateColorVision(linear, kColorVisionDeficiencies[k]));
      if (i > 0) {
        double least = 1e9;
        for (size_t k = 0; k < 3; ++k) {
          const double d = DeltaE2000(prev[k + 1], labs[k + 1]);
          s.cvd[k][i] = s.cvd[k][i - 1] + d;
          least = std::min(least, d);
        }
        const double d = DeltaE2000(prev[0], labs[0]);
        s.normal[i] = s.normal[i - 1] + d;
        s.blend[i] = s.blend[i - 1] + (1 - kCvdWeight) * d + kCvdWeight * least;
      }
      prev = labs;
    }
    return s;
  }

  // Sample position (fractional) at blended arc length `at`.
  double PositionAt(double at) const {
    const auto it = std::upper_bound(blend.begin(), blend.end(), at);
    const int seg = std::clamp(static_cast<int>(it - blend.begin()) - 1, 0, kSamples - 1);
    const double len = blend[seg + 1] - blend[seg];
    return seg + (len > 0 ? std::clamp((at - blend[seg]) / len, 0.0, 1.0) : 0.0);
  }
  static double Interpolate(const std::array<double, kSamples + 1>& arc, double position) {
    const int seg = std::min(static_cast<int>(position), kSamples - 1);
    return arc[seg] + (arc[seg + 1] - arc[seg]) * (position - seg);
  }
};

// Colours along a stretch of the sampled design at even blended arc length, or nullopt when
// the design is too short for the colour count or the arcs show that a rule would surely
// fail: a step of normal vision too short or uneven, or one of a deficiency below the minimum
// (below the comfortable step where `comfortable` asks for it). The rules measure chords, and
// an arc is never shorter than its chord, so only hopeless stretches are skipped.
std::optional<std::vector<Rgb8>> Stretch(const Design& design, const Sampled& s, int32_t colorCount, double minStep,
                                         const std::array<bool, 3>& comfortable, Prng& rng) {
  // The blended length runs below the normal one; this step in it gives normal steps with
  // room above the minimum for rounding, not so wide that the puzzle turns trivial.
  const double total = s.blend[kSamples];
  const double length = std::min(minStep * rng.Range(0.9, 1.25) * (colorCount - 1), total);
  if (length < minStep * 0.85 * (colorCount - 1)) return std::nullopt;
  const double from = rng.Range(0, total - length);
  std::vector<double> positions(colorCount);
  for (int32_t k = 0; k < colorCount; ++k) positions[k] = s.PositionAt(from + length * k / (colorCount - 1));
  auto step = [&](const std::array<double, kSamples + 1>& arc, int32_t k) {
    return Sampled::Interpolate(arc, positions[k + 1]) - Sampled::Interpolate(arc, positions[k]);
  };
  double shortest = 1e9, longest = 0;
  for (int32_t k = 0; k + 1 < colorCount; ++k) {
    shortest = std::min(shortest, step(s.normal, k));
    longest = std::max(longest, step(s.normal, k));
  }
  if (shortest < minStep * 1.02 || longest > PackRules::kMaxStepRatio * 0.97 * shortest) return std::nullopt;
  for (size_t v = 0; v < 3; ++v) {
    const double least = (comfortable[v] ? PackRules::kCvdGoodStep : PackRules::kCvdMinStep) * 1.05;
    for (int32_t k = 0; k + 1 < colorCount; ++k)
      if (step(s.cvd[v], k) < least) return std::nullopt;
  }
  std::vector<Rgb8> colors;
  colors.reserve(colorCount);
  for (double p : positions) colors.push_back(ToRgb8(OkLabToLinear(Realise(design, p / kSamples))));
  return colors;
}

struct Candidate {
  std::vector<Rgb8> colors;
  LevelLook look;
  double score = 0;
  size_t design = 0;
  int muddy = 0;  // tiles the strict taste finds muddy
};

std::vector<int32_t> LockedRows(Prng& rng, int32_t c, int32_t l) {
  std::vector<int32_t> locked{0, c - 1};
  if (l == 3) {
    const int32_t margin = c / 4;
    locked.push_back(margin + static_cast<int32_t>(rng.Below(static_cast<uint32_t>(c - 2 * margin))));
  }
  return locked;
}

// A shuffle of the unlocked rows that leaves none of them in place.
std::vector<int32_t> StartOrder(Prng& rng, int32_t c, const std::vector<int32_t>& locked) {
  std::vector<int32_t> free;
  for (int32_t i = 0; i < c; ++i)
    if (std::find(locked.begin(), locked.end(), i) == locked.end()) free.push_back(i);
  std::vector<int32_t> order(c);
  for (int32_t v : locked) order[v] = v;
  while (true) {
    std::vector<int32_t> to = free;
    for (size_t i = to.size() - 1; i > 0; --i) std::swap(to[i], to[rng.Below(static_cast<uint32_t>(i + 1))]);
    bool deranged = true;
    for (size_t i = 0; i < free.size() && deranged; ++i) deranged = to[i] != free[i];
    if (!deranged) continue;
    for (size_t i = 0; i < free.size(); ++i) order[free[i]] = to[i];
    return order;
  }
}

// What the days before a level ask of it: variety, the hue parts a month needs, and the
// colour-blind share of the pack.
struct History {
  std::vector<LevelLook> week;  // up to kVarietyDays - 1 days before, oldest first
  std::array<int32_t, LevelLook::kHueSectors> lastSeen{};
  std::array<int32_t, 3> good{};  // levels so far with a kCvdGoodStep under each deficiency
  int32_t levels = 0;

  // The deficiencies under which the next level must keep a comfortable step, so that the
  // pack's share of such levels never drops below kCvdGoodShare.
  std::array<bool, 3> NeedsComfort() const {
    std::array<bool, 3> need{};
    for (size_t k = 0; k < 3; ++k) need[k] = good[k] < PackRules::kCvdGoodShare * (levels + 1);
    return need;
  }

  // Hard rules a candidate for the next level must keep, beyond those of the level alone.
  bool Allows(const LevelLook& look) {
    const int32_t level = levels + 1;
    week.push_back(look);
    const bool varied = !PackRules::CheckVariety(week);
    week.pop_back();
    if (!varied || PackRules::CheckMonth(lastSeen, look, level)) return false;
    const auto need = NeedsComfort();
    for (size_t k = 0; k < 3; ++k)
      if (need[k] && look.SmallestStepUnder[k] < PackRules::kCvdGoodStep) return false;
    return true;
  }

  // Higher for a candidate that is readable by more eyes, more colourful, less muddy, and
  // shows the hue parts not seen for a while.
  double Score(const LevelLook& look, int muddyTiles) const {
    double worst = 1e9;
    int comfortable = 0;
    for (double s : look.SmallestStepUnder) {
      worst = std::min(worst, s);
      comfortable += s >= PackRules::kCvdGoodStep;
    }
    double overdue = 0;
    for (int s = 0; s < LevelLook::kHueSectors; ++s)
      if (look.Sectors[s]) overdue += std::max(0, levels + 1 - lastSeen[s] - PackRules::kMonthDays / 2);
    return comfortable + 0.3 * std::min(worst, 6.0) + look.MeanChroma / 25 + 0.2 * overdue - 1.5 * muddyTiles;
  }

  void Add(LevelLook look) {
    ++levels;
    for (int s = 0; s < LevelLook::kHueSectors; ++s)
      if (look.Sectors[s]) lastSeen[s] = levels;
    for (size_t k = 0; k < 3; ++k) good[k] += look.SmallestStepUnder[k] >= PackRules::kCvdGoodStep;
    week.push_back(std::move(look));
    if (week.size() >= static_cast<size_t>(PackRules::kVarietyDays)) week.erase(week.begin());
  }
};
}  // namespace

std::vector<uint8_t> PackGenerator::Generate(LevelType levelType, int32_t levelCount, uint64_t seed) {
  const int32_t c = LevelTypeMethods::ColorCount(levelType);
  const int32_t l = LevelTypeMethods::LockedColorCount(levelType);
  const double minStep = PackRules::MinNeighbourStep(c);
  uint64_t typeSeed = seed ^ (0xD1B54A32D192ED03ull * (static_cast<uint64_t>(levelType) + 1));
  Prng rng(Prng::SplitMix64(typeSeed));

  std::vector<uint8_t> pack;
  pack.reserve(static_cast<size_t>(std::max(levelCount, 0)) * LevelTypeMethods::RecordSize(levelType));
  History history;
  DesignOdds odds(c >= kAdaptColors);
  const int wanted = c >= kLaxMudColors ? kCandidatesLong : kCandidates;
  for (int32_t level = 1; level <= levelCount; ++level) {
    std::optional<Candidate> best;
    int passing = 0;
    const auto comfortable = history.NeedsComfort();
    // A muddy best candidate keeps the search going a little longer.
    auto enough = [&] { return passing >= (best && best->muddy ? kCandidatesIfMuddy : wanted); };
    for (int attempt = 0; attempt < kMaxAttempts && !enough(); ++attempt) {
      const auto [index, design] = odds.Draw(rng);
      const auto sampled = Sampled::Of(design, c < kLaxMudColors);
      if (!sampled) continue;
      // Sampling costs the most, so each design offers several stretches.
      for (int stretch = 0; stretch < kStretches; ++stretch) {
        auto colors = Stretch(design, *sampled, c, minStep, comfortable, rng);
        if (!colors) continue;
        Candidate cand{std::move(*colors), {}, 0, index, 0};
        cand.look = PackRules::Measure(cand.colors);
        if (PackRules::CheckLook(cand.look) || PackRules::CheckGradient(cand.look.Labs) || !history.Allows(cand.look))
          continue;
        ++passing;
        odds.Passed(index);
        cand.muddy = MuddyTiles(cand.colors);
        cand.score = history.Score(cand.look, cand.muddy);
        if (!best || cand.score > best->score) best = std::move(cand);
      }
    }
    if (!best) throw std::runtime_error(fmt::format("no level {} of {} found", level, LevelTypeMethods::FileName(levelType)));

    for (const auto& col : best->colors) pack.insert(pack.end(), {col.r, col.g, col.b});
    const auto locked = LockedRows(rng, c, l);
    for (int32_t v : locked) pack.push_back(static_cast<uint8_t>(v));
    for (int32_t v : StartOrder(rng, c, locked)) pack.push_back(static_cast<uint8_t>(v));
    odds.Used(best->design);
    history.Add(std::move(best->look));
  }
  return pack;
}

}  // namespace Game::Level
