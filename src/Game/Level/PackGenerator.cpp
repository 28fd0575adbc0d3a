// PackGenerator.cpp: gradient drawing, even spacing, quantisation and rule checks.
#include "Game/Level/PackGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "Game/Level/ColorMath.h"
#include "Game/Level/LevelData.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Level/PackRules.h"
#include "Game/Level/Prng.h"

namespace Game::Level {
using namespace ColorMath;

namespace {
constexpr double kTau = 6.28318530717958647692;
constexpr int kSamples = 48;         // path resolution for the arc-length spacing
constexpr int kMaxAttempts = 200000;  // per level; never reached with sound rules

// A path through OKLab from t = 0 to t = 1.
struct Path {
  enum Kind { Line, Hue, Bent } kind = Line;
  OkLab a, b, control;               // Line and Bent (quadratic Bezier through control)
  double la = 0, ca = 0, ha = 0;     // Hue: OKLCh start and
  double lb = 0, cb = 0, dh = 0;     // end, dh the signed hue turn

  OkLab At(double t) const {
    switch (kind) {
      case Hue: {
        const double l = la + (lb - la) * t, c = ca + (cb - ca) * t, h = ha + dh * t;
        return {l, c * std::cos(h), c * std::sin(h)};
      }
      case Bent: {
        const double u = 1 - t;
        return {u * u * a.L + 2 * u * t * control.L + t * t * b.L, u * u * a.a + 2 * u * t * control.a + t * t * b.a,
                u * u * a.b + 2 * u * t * control.b + t * t * b.b};
      }
      case Line:
      default:
        return {a.L + (b.L - a.L) * t, a.a + (b.a - a.a) * t, a.b + (b.b - a.b) * t};
    }
  }
};

struct LchDraw {
  double l, c, h;
};

LchDraw DrawEnd(Prng& rng) { return {rng.Range(0.30, 0.93), rng.Range(0.02, 0.24), rng.Range(0.0, kTau)}; }

OkLab FromLch(const LchDraw& d) { return {d.l, d.c * std::cos(d.h), d.c * std::sin(d.h)}; }

std::optional<Path> DrawPath(Prng& rng) {
  const LchDraw a = DrawEnd(rng);
  const LchDraw b = DrawEnd(rng);
  // A clear lightness difference keeps the gradient readable without hue vision.
  if (std::fabs(a.l - b.l) < 0.22) return std::nullopt;
  Path p;
  const double kindDraw = rng.Unit();
  p.a = FromLch(a);
  p.b = FromLch(b);
  if (kindDraw < 0.4) {
    p.kind = Path::Line;
  } else if (kindDraw < 0.8) {
    p.kind = Path::Hue;
    p.la = a.l, p.ca = a.c, p.ha = a.h, p.lb = b.l, p.cb = b.c;
    double dh = std::fmod(b.h - a.h, kTau);
    if (dh > kTau / 2) dh -= kTau;
    if (dh < -kTau / 2) dh += kTau;
    p.dh = dh;
  } else {
    p.kind = Path::Bent;
    // A middle colour whose lightness lies between the ends keeps lightness monotonic.
    const LchDraw m{a.l + (b.l - a.l) * rng.Range(0.35, 0.65), rng.Range(0.04, 0.22), rng.Range(0.0, kTau)};
    const OkLab mid = FromLch(m);
    p.control = {2 * mid.L - (p.a.L + p.b.L) / 2, 2 * mid.a - (p.a.a + p.b.a) / 2, 2 * mid.b - (p.a.b + p.b.b) / 2};
  }
  return p;
}

// The colours of the path at even CIEDE2000 arc length, or nullopt when the path leaves the
// gamut or its length does not suit the colour count.
std::optional<std::vector<Rgb8>> SpaceEvenly(const Path& path, int32_t colorCount, double minStep) {
  // The gamut test is cheap, so the whole path passes it before any difference is measured.
  std::array<LinearRgb, kSamples + 1> samples;
  for (int i = 0; i <= kSamples; ++i) {
    samples[i] = OkLabToLinear(path.At(static_cast<double>(i) / kSamples));
    if (!InGamut(samples[i])) return std::nullopt;
  }
  std::array<double, kSamples + 1> arc{};
  Lab prev = LinearToLab(samples[0]);
  for (int i = 1; i <= kSamples; ++i) {
    const Lab lab = LinearToLab(samples[i]);
    arc[i] = arc[i - 1] + DeltaE2000(prev, lab);
    prev = lab;
  }
  const double step = arc[kSamples] / (colorCount - 1);
  // Room above the minimum for quantisation; not so wide that the puzzle turns trivial.
  if (step < minStep * 1.2 || step > minStep * 2.2) return std::nullopt;
  std::vector<Rgb8> colors;
  colors.reserve(colorCount);
  int seg = 0;
  for (int32_t k = 0; k < colorCount; ++k) {
    const double s = arc[kSamples] * k / (colorCount - 1);
    while (seg < kSamples - 1 && arc[seg + 1] < s) ++seg;
    const double len = arc[seg + 1] - arc[seg];
    const double f = len > 0 ? std::clamp((s - arc[seg]) / len, 0.0, 1.0) : 0.0;
    colors.push_back(ToRgb8(OkLabToLinear(path.At((seg + f) / kSamples))));
  }
  return colors;
}

struct Candidate {
  std::vector<Rgb8> colors;
  std::vector<Lab> labs;
  int readable = 0;       // deficiencies under which it stays readable
  double worstStep = 0;   // smallest step under the worst deficiency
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
}  // namespace

std::vector<uint8_t> PackGenerator::Generate(LevelType levelType, int32_t levelCount, uint64_t seed) {
  const int32_t c = LevelTypeMethods::ColorCount(levelType);
  const int32_t l = LevelTypeMethods::LockedColorCount(levelType);
  const double minStep = PackRules::MinNeighbourStep(c);
  uint64_t typeSeed = seed ^ (0xD1B54A32D192ED03ull * (static_cast<uint64_t>(levelType) + 1));
  Prng rng(Prng::SplitMix64(typeSeed));

  std::vector<uint8_t> pack;
  pack.reserve(static_cast<size_t>(std::max(levelCount, 0)) * LevelTypeMethods::RecordSize(levelType));
  std::vector<Lab> previousLabs;
  for (int32_t level = 1; level <= levelCount; ++level) {
    std::optional<Candidate> best;
    int passing = 0;
    for (int attempt = 0; attempt < kMaxAttempts && passing < kCvdCandidates; ++attempt) {
      const auto path = DrawPath(rng);
      if (!path) continue;
      auto colors = SpaceEvenly(*path, c, minStep);
      if (!colors) continue;
      Candidate cand;
      cand.colors = std::move(*colors);
      for (const auto& col : cand.colors) cand.labs.push_back(ToLab(col));
      if (PackRules::CheckGradient(cand.labs)) continue;
      if (!previousLabs.empty() && PackRules::EndsChange(previousLabs, cand.labs) < PackRules::kMinEndsChange) continue;
      ++passing;
      cand.worstStep = 1e9;
      for (Cvd kind : PackRules::kCvds) {
        const double s = PackRules::SmallestStepUnder(cand.colors, kind);
        cand.readable += s >= PackRules::kCvdReadableStep ? 1 : 0;
        cand.worstStep = std::min(cand.worstStep, s);
      }
      if (!best || cand.readable > best->readable || (cand.readable == best->readable && cand.worstStep > best->worstStep))
        best = std::move(cand);
      if (best->readable == static_cast<int>(PackRules::kCvds.size())) break;
    }
    if (!best) throw std::runtime_error(fmt::format("no level {} of {} found", level, LevelTypeMethods::FileName(levelType)));

    for (const auto& col : best->colors) pack.insert(pack.end(), {col.r, col.g, col.b});
    const auto locked = LockedRows(rng, c, l);
    for (int32_t v : locked) pack.push_back(static_cast<uint8_t>(v));
    for (int32_t v : StartOrder(rng, c, locked)) pack.push_back(static_cast<uint8_t>(v));
    previousLabs = std::move(best->labs);
  }
  return pack;
}

}  // namespace Game::Level
