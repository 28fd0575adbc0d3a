// ColorMath.cpp: colour conversions and differences used to build and judge level packs.
#include "Game/Level/ColorMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Game::Level::ColorMath {

namespace {
// Converts colors between 8-bit sRGB, linear light, Lab and OkLab, and measures how different two
// Lab colors look. Linear light is the hub: bytes enter it through a lookup table, both Lab forms
// are computed from it, and ToRgb8 clamps and rounds on the way back. The functions depend only on
// their arguments, apart from constants built once on first use.
constexpr double Rad(double deg) { return deg * std::numbers::pi / 180.0; }
constexpr double Pow7(double x) {
  const double x2 = x * x;
  return x2 * x2 * x2 * x;
}

// D65 reference white of the sRGB matrix below (its row sums).
constexpr double kXn = 0.95047, kYn = 1.0, kZn = 1.08883;

// Near zero the cube root is too steep, so a straight line takes over below d^3. The two meet
// there: both give 6/29.
double LabF(double t) {
  constexpr double d = 6.0 / 29.0;
  return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}

const std::array<double, 256>& LinearTable() {
  // Built on the first call, which the language makes thread-safe for a local static. Its 256
  // entries cover every byte value, so ToLinear needs no range check.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = SrgbToLinear(i / 255.0);
    return t;
  }();
  return table;
}

uint8_t ToByte(double linear) {
  // The inner clamp brings out-of-gamut values to the nearest end, the outer one absorbs rounding
  // error in the curve. Linear 0.5 encodes to about 0.7354, times 255 is 187.5, and becomes 188.
  const double e = std::clamp(LinearToSrgb(std::clamp(linear, 0.0, 1.0)), 0.0, 1.0);
  return static_cast<uint8_t>(std::floor(e * 255.0 + 0.5));
}
}  // namespace

// Negative input takes the linear branch here and in LinearToSrgb, so pow never gets a negative
// base, which would give NaN.
double SrgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double LinearToSrgb(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }

LinearRgb ToLinear(Rgb8 c) {
  const auto& t = LinearTable();
  return {t[c.r], t[c.g], t[c.b]};
}

Rgb8 ToRgb8(LinearRgb c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b)}; }

// The tolerance widens both ends: 0.01 accepts -0.01 to 1.01 in each channel.
bool InGamut(LinearRgb c, double tol) {
  return c.r >= -tol && c.r <= 1 + tol && c.g >= -tol && c.g <= 1 + tol && c.b >= -tol && c.b <= 1 + tol;
}

Lab LinearToLab(LinearRgb c) {
  const double x = 0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b;
  const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
  const double z = 0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b;
  // Dividing by the reference white makes white come out as 1, 1, 1, hence L 100 with a and b at
  // 0.
  const double fx = LabF(x / kXn), fy = LabF(y / kYn), fz = LabF(z / kZn);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

Lab ToLab(Rgb8 c) { return LinearToLab(ToLinear(c)); }

double DeltaE2000(const Lab& x, const Lab& y) {
  constexpr double k25pow7 = 6103515625.0;  // 25^7
  const double c1 = std::sqrt(x.a * x.a + x.b * x.b), c2 = std::sqrt(y.a * y.a + y.b * y.b);
  const double cBar7 = Pow7((c1 + c2) / 2);
  // Stretches the a axis for dull colors: g nears 0.5 at low chroma and 0 at high chroma.
  const double g = 0.5 * (1 - std::sqrt(cBar7 / (cBar7 + k25pow7)));
  const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
  const double c1p = std::sqrt(a1 * a1 + x.b * x.b), c2p = std::sqrt(a2 * a2 + y.b * y.b);
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = std::atan2(b, a) * 180.0 / std::numbers::pi;
    return h < 0 ? h + 360.0 : h;
  };
  const double h1 = hue(x.b, a1), h2 = hue(y.b, a2);
  // A grey has no hue; hue() gives it 0. The hue difference then stays 0, and the plain sum h1 +
  // h2 is the other color's hue.
  const bool achromatic = c1p * c2p == 0;

  const double dL = y.L - x.L;
  const double dC = c2p - c1p;
  double dh = 0;
  if (!achromatic) {
    dh = h2 - h1;
    // Takes the short way round the circle: from 350 to 10 degrees is -340, corrected to 20. The
    // mean below wraps likewise, giving 0 rather than 180.
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2));

  const double lBar = (x.L + y.L) / 2;
  const double cBarP = (c1p + c2p) / 2;
  double hBar = h1 + h2;
  if (!achromatic) {
    if (std::fabs(h1 - h2) <= 180) hBar = (h1 + h2) / 2;
    else if (h1 + h2 < 360) hBar = (h1 + h2 + 360) / 2;
    else hBar = (h1 + h2 - 360) / 2;
  }
  // cos(h - 30), cos(2h), cos(3h + 6), cos(4h - 63) from one sine and cosine of h: this
  // function dominates pack generation.
  const double c1h = std::cos(Rad(hBar)), s1h = std::sin(Rad(hBar));
  // Angle-sum formulas: 2h from h, 3h from 2h and h, 4h from 2h doubled.
  const double c2h = c1h * c1h - s1h * s1h, s2h = 2 * s1h * c1h;
  const double c3h = c2h * c1h - s2h * s1h, s3h = s2h * c1h + c2h * s1h;
  const double c4h = c2h * c2h - s2h * s2h, s4h = 2 * s2h * c2h;
  static const double kC30 = std::cos(Rad(30)), kS30 = std::sin(Rad(30));
  static const double kC6 = std::cos(Rad(6)), kS6 = std::sin(Rad(6));
  static const double kC63 = std::cos(Rad(63)), kS63 = std::sin(Rad(63));
  const double t = 1 - 0.17 * (c1h * kC30 + s1h * kS30) + 0.24 * c2h + 0.32 * (c3h * kC6 - s3h * kS6) -
                   0.20 * (c4h * kC63 + s4h * kS63);
  const double dTheta = 30 * std::exp(-((hBar - 275) / 25) * ((hBar - 275) / 25));
  const double cBarP7 = Pow7(cBarP);
  const double rc = 2 * std::sqrt(cBarP7 / (cBarP7 + k25pow7));
  const double l50 = (lBar - 50) * (lBar - 50);
  const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
  const double sc = 1 + 0.045 * cBarP;
  const double sh = 1 + 0.015 * cBarP * t;
  // Couples the chroma and hue terms, strongest for saturated colors with a mean hue near 275,
  // where dTheta peaks at 30.
  const double rt = -std::sin(Rad(2 * dTheta)) * rc;
  const double tl = dL / sl, tc = dC / sc, th = dH / sh;
  return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

// cbrt accepts negative values, so slightly out-of-gamut colors convert without NaN.
OkLab LinearToOkLab(LinearRgb c) {
  const double l = std::cbrt(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
  const double m = std::cbrt(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
  const double s = std::cbrt(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Undoes LinearToOkLab by cubing where it took cube roots. The result may leave 0..1, so test it
// with InGamut before ToRgb8 clamps it.
LinearRgb OkLabToLinear(OkLab c) {
  const double l = c.L + 0.3963377774 * c.a + 0.2158037573 * c.b;
  const double m = c.L - 0.1055613458 * c.a - 0.0638541728 * c.b;
  const double s = c.L - 0.0894841775 * c.a - 1.2914855480 * c.b;
  const double l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
  return {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
          -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
          -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
}

}  // namespace Game::Level::ColorMath
