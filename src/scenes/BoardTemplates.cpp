// BoardTemplates.cpp: what a tile and a slot are made of.
#include "scenes/BoardTemplates.h"

#include "Game/Board/Slot.h"
#include "Game/Board/Tile.h"
#include "platform/SpriteRenderer.h"

namespace scenes {

void BuildTile(platform::GameObject& tile, const Game::ScreenPositioner& screenPositioner) {
  auto& background = tile.AddComponent<platform::SpriteRenderer>();
  background.shape = platform::SpriteRenderer::Shape::Rectangle;
  background.contentColor = true;  // the puzzle's colour, in every theme

  // Behind the tile, a little larger: its edge on any ground.
  platform::GameObject& edgeObject = tile.CreateChild("Edge");
  auto& edge = edgeObject.AddComponent<platform::SpriteRenderer>();
  edge.shape = platform::SpriteRenderer::Shape::Rectangle;
  edge.color = palette::kTileEdge;
  edge.sortingOrder = -1;
  edgeObject.transform().localPosition = {0, 0, 0.05f};

  platform::GameObject& markerObject = tile.CreateChild("Marker");
  auto& marker = markerObject.AddComponent<platform::SpriteRenderer>();
  marker.shape = platform::SpriteRenderer::Shape::Circle;
  marker.color = kTileMarkerColor;
  marker.sortingOrder = 1;
  markerObject.transform().localScale = {0, 0, 1};  // sized by the tile when it starts

  auto& t = tile.AddComponent<Game::Board::Tile>(screenPositioner);
  t.backgroundSprite = &background;
  t.circleSprite = &marker;
  t.edgeSprite = &edge;
}

void BuildSlot(platform::GameObject& slot, const Game::ScreenPositioner& screenPositioner) {
  auto& outline = slot.AddComponent<platform::LineRenderer>();
  outline.loop = true;
  outline.width = kSlotOutlineWidth;
  outline.color = kSlotOutlineColor;
  auto& s = slot.AddComponent<Game::Board::Slot>(screenPositioner);
  s.outline = &outline;
}

}  // namespace scenes
