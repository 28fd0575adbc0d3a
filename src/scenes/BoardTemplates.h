// BoardTemplates.h: the tile and slot templates of the game scene's board.
#pragma once

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "scenes/Palette.h"

namespace Game {
class ScreenPositioner;
}

namespace scenes {

// Colours and widths of the templates; the tile background takes the level's colour.
// The marker sits on the tile's left edge, half on the ground: dark, so that both halves read
// as one dot on any tile and on the light ground; the dark theme lightens it for its dark ground.
inline constexpr platform::Color kTileMarkerColor = palette::kMarker;
inline constexpr platform::Color kSlotOutlineColor{0.62f, 0.62f, 0.6f, 1};
// Centred 0.02 inside the tile area, so its outer edge nearly meets the tile's.
inline constexpr float kSlotOutlineWidth = 0.03f;

// A tile: the Tile component with its background on the object and the marker on a child
// "Marker". Sizes come from the board's layout when the tile starts.
void BuildTile(platform::GameObject& tile, const Game::ScreenPositioner& screenPositioner);
// A slot: the Slot component with its outline, a closed line.
void BuildSlot(platform::GameObject& slot, const Game::ScreenPositioner& screenPositioner);

}  // namespace scenes
