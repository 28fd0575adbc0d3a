// Palette.h: the game's colours: a calm, neutral palette and the default colour scheme.
//
// Warm off-white ground, dark slate text, one muted blue accent. Every text colour is meant
// for the grounds listed in kTextPairs, each at least 4.5:1 (WCAG AA for body text).
// Finished (green) and lost (red) also differ in lightness by about 1.5:1, so the two stay
// apart for players who do not tell red from green; unfinished (slate blue) lies between.
#pragma once

#include "Engine/Colors/ColorScheme.h"
#include "platform/Math.h"

namespace scenes::palette {

using platform::Color;

// Grounds.
inline constexpr Color kBackground = Color::Hex(0xF3F1EC);  // every scene's ground
inline constexpr Color kSurface = Color::Hex(0xFFFFFF);     // dialogs, panels, cards
inline constexpr Color kHeader = Color::Hex(0xE7E3DB);      // header bars
inline constexpr Color kBackdrop = Color::Hex(0x1B1E23, 0.7f);  // dims the screen behind dialogs, so what they cover recedes
inline constexpr Color kBackdropHidden = Color::Hex(0x1B1E23, 0.0f);

// Text and icons.
inline constexpr Color kText = Color::Hex(0x262A31);
inline constexpr Color kTextMuted = Color::Hex(0x59606B);  // secondary lines, captions
inline constexpr Color kOnAccent = Color::Hex(0xFFFFFF);   // labels on filled buttons and bars

// Actions.
inline constexpr Color kAccent = Color::Hex(0x35627F);  // filled buttons, links, slider fill
inline constexpr Color kDisabled = Color::Hex(0xDCDDE0);
inline constexpr Color kOnDisabled = Color::Hex(0x4E545E);

// States of a puzzle.
inline constexpr Color kUnfinished = Color::Hex(0x4A6880);
inline constexpr Color kFinished = Color::Hex(0x3D7E5C);
inline constexpr Color kLost = Color::Hex(0x8F3E37);

// Statistics bars.
inline constexpr Color kBar = Color::Hex(0x6B7280);
inline constexpr Color kBarLast = kFinished;  // the latest game stands out in the win colour

// Tiles' grounds (the tiles themselves show the puzzle's colours).
inline constexpr Color kEmptyCell = Color::Hex(0xE4E0D8);
inline constexpr Color kTileWrong = Color::Hex(0xD9A39B);
inline constexpr Color kTileElsewhere = Color::Hex(0xE3C77A);
inline constexpr Color kTileCorrect = Color::Hex(0x8DBE9F);

inline constexpr Engine::Colors::ColorScheme kDefaultScheme{
    .levelButton = {.unfinished = kUnfinished, .finished = kFinished, .lost = kLost},
    .boardButton = {.enabledBackground = kAccent,
                    .enabledLabel = kOnAccent,
                    .disabledBackground = kDisabled,
                    .disabledLabel = kOnDisabled},
    .tileBackground = {.emptyCell = kEmptyCell,
                       .normal = kSurface,
                       .wrong = kTileWrong,
                       .elsewhere = kTileElsewhere,
                       .correct = kTileCorrect},
    .statistics = {.barLast = kBarLast, .bar = kBar},
};

// Which text goes on which ground; every pair must stay readable.
struct TextOnGround {
  const char* name;
  Color text;
  Color ground;
};
inline constexpr TextOnGround kTextPairs[] = {
    {"text on background", kText, kBackground},
    {"muted text on background", kTextMuted, kBackground},
    {"text on surface", kText, kSurface},
    {"muted text on surface", kTextMuted, kSurface},
    {"text on header", kText, kHeader},
    {"muted text on header", kTextMuted, kHeader},
    {"accent link on background", kAccent, kBackground},
    {"accent link on surface", kAccent, kSurface},
    {"label on accent button", kOnAccent, kAccent},
    {"label on disabled button", kOnDisabled, kDisabled},
    {"label on unfinished level", kOnAccent, kUnfinished},
    {"label on finished level", kOnAccent, kFinished},
    {"label on lost level", kOnAccent, kLost},
    {"count on bar", kOnAccent, kBar},
    {"count on latest bar", kOnAccent, kBarLast},
    {"text on empty cell", kText, kEmptyCell},
};

}  // namespace scenes::palette
