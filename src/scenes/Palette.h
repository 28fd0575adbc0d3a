// Palette.h: the game's colours: a calm, neutral palette and the default colour scheme.
//
// Warm off-white ground, dark slate text, one muted blue accent. Every text colour is meant
// for the grounds listed in kTextPairs, each at least 4.5:1 (WCAG AA for body text).
// Finished (green) and lost (red) also differ in lightness by about 1.5:1, so the two stay
// apart for players who do not tell red from green; unfinished (slate blue) lies between.
#pragma once

#include "Engine/Colors/ColorScheme.h"
#include "platform/ColorMap.h"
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
// The tiles' placed marker, a disc half on the ground: the text's ink to the eye, its own entry
// so that the dark theme lightens it (and no disc that stays dark under a white label).
inline constexpr Color kMarker = Color::Hex(0x262A32);
inline constexpr Color kOnAccent = Color::Hex(0xFFFFFF);   // labels on filled buttons and bars
// A mark on a marker disc (the header's read "?"): white to the eye, its own entry so that the
// dark theme, which lightens the disc, darkens the mark.
inline constexpr Color kOnMarker = Color::Hex(0xFFFFFE);
inline constexpr Color kInkOnContent = Color::Hex(0x000000);  // numbers on a puzzle's lighter colours: black keeps 4.5:1 to the middle

// Actions.
inline constexpr Color kAccent = Color::Hex(0x35627F);  // filled buttons, links, slider fill
inline constexpr Color kDisabled = Color::Hex(0xDCDDE0);
inline constexpr Color kOnDisabled = Color::Hex(0x4E545E);

// The keyboard's focus ring and board mark: at least 3:1 on every ground it is drawn over.
inline constexpr Color kFocus = Color::Hex(0x1F5FC4);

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

// --- The dark theme: each light colour above and its counterpart --------------------------
//
// Deep blue-grey grounds, light text. Filled buttons and the puzzle states keep their colours
// (white labels on them read in both themes); the accent as ink (links, icons) turns light.
namespace dark {
inline constexpr Color kBackground = Color::Hex(0x15171B);
inline constexpr Color kSurface = Color::Hex(0x23262D);
inline constexpr Color kHeader = Color::Hex(0x2D3139);
inline constexpr Color kBackdrop = Color::Hex(0x000000, 0.6f);
inline constexpr Color kText = Color::Hex(0xE8EAED);
inline constexpr Color kTextMuted = Color::Hex(0xA9B0BB);
inline constexpr Color kAccentInk = Color::Hex(0x8DBCE3);
inline constexpr Color kDisabled = Color::Hex(0x3A3F48);
inline constexpr Color kOnDisabled = Color::Hex(0xC9CED6);
inline constexpr Color kEmptyCell = Color::Hex(0x3A3E46);
inline constexpr Color kFocus = Color::Hex(0x8AB8FF);
inline constexpr Color kFinishedInk = Color::Hex(0x6CC596);  // the win colour as text on dark grounds
}  // namespace dark

// The ad card's own light colours (StartScene) and their dark counterparts.
inline constexpr Color kAdCard{0.97f, 0.96f, 0.92f, 1};
inline constexpr Color kAdCardText{0.12f, 0.12f, 0.16f, 1};
inline constexpr Color kAdCardIcon{0.3f, 0.3f, 0.35f, 1};

// A thin frame behind every puzzle tile: the puzzle may hold colours nearly the ground's own
// (near-black in the dark theme, near-white in the light one), whose edges would vanish.
inline constexpr Color kTileEdge = Color::Hex(0xC4BEB2);

inline const platform::ColorMap& DarkMap() {
  static const platform::ColorMap map{
      .grounds = {{kBackground, dark::kBackground},
                  {kSurface, dark::kSurface},
                  {kHeader, dark::kHeader},
                  {kBackdrop, dark::kBackdrop},
                  {kDisabled, dark::kDisabled},
                  {kEmptyCell, dark::kEmptyCell},
                  {kFocus, dark::kFocus},
                  {kAdCard, dark::kSurface},
                  {kMarker, dark::kText},
                  {kTileEdge, Color::Hex(0x6A717D)}},
      .inks = {{kText, dark::kText},
               {kTextMuted, dark::kTextMuted},
               {kAccent, dark::kAccentInk},
               {kOnDisabled, dark::kOnDisabled},
               {kFocus, dark::kFocus},
               {kAdCardText, dark::kText},
               {kAdCardIcon, dark::kTextMuted},
               {kFinished, dark::kFinishedInk},
               {kOnMarker, dark::kBackground}},
  };
  return map;
}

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
    {"ad text on ad card", kAdCardText, kAdCard},
    {"mark on marker disc", kOnMarker, kMarker},
};

// The same pairs as the dark theme shows them.
inline platform::Color DarkGround(platform::Color c) { return DarkMap().Map(c, platform::ColorUse::Ground); }
inline platform::Color DarkInk(platform::Color c) { return DarkMap().Map(c, platform::ColorUse::Ink); }

}  // namespace scenes::palette
