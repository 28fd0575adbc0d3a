// ColorVision.h: how colours look with a colour-vision deficiency, for the pack rules, the
// palette sheets and anything in the game that adapts colours to the player's eyes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Game/Level/ColorMath.h"
#include "platform/Math.h"

namespace Game::Level {

enum class ColorVision : int32_t { Normal = 0, Protanopia = 1, Deuteranopia = 2, Tritanopia = 3 };

inline constexpr std::array<ColorVision, 3> kColorVisionDeficiencies{
    ColorVision::Protanopia, ColorVision::Deuteranopia, ColorVision::Tritanopia};

// "normal", "protanopia", "deuteranopia", "tritanopia".
std::string_view ColorVisionName(ColorVision vision);

// Machado, Oliveira and Fernandes (2009), "A Physiologically-based Model for Simulation of
// Color Vision Deficiency", severity 1 (dichromacy), applied to linear sRGB and clamped to the
// gamut. Normal vision returns the colour unchanged. Pure: no state, any thread.
ColorMath::LinearRgb SimulateColorVision(ColorMath::LinearRgb c, ColorVision vision);
ColorMath::Rgb8 SimulateColorVision(ColorMath::Rgb8 c, ColorVision vision);
// Components 0..1 as the game draws them (sRGB-encoded); alpha is kept.
platform::Color SimulateColorVision(const platform::Color& c, ColorVision vision);

}  // namespace Game::Level
