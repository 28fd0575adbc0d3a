// BoardTemplates.h: the tile and slot templates of the game scene's board.
#pragma once

#include "platform/GameObject.h"
#include "platform/Math.h"

namespace scenes {

// Colours and widths of the templates; the tile background takes the level's colour.
inline constexpr platform::Color kTileMarkerColor{1, 1, 1, 0.9f};
inline constexpr platform::Color kSlotOutlineColor{0.55f, 0.55f, 0.55f, 1};
inline constexpr float kSlotOutlineWidth = 0.02f;

// A tile: the Tile component with its background on the object and the marker on a child
// "Marker". Sizes come from the layout when the tile starts.
void BuildTile(platform::GameObject& tile);
// A slot: the Slot component with its outline, a closed line.
void BuildSlot(platform::GameObject& slot);

}  // namespace scenes
