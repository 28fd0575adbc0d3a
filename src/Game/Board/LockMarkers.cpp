// LockMarkers.cpp: the lock glyph (a dark padlock on a ringed light disc) on locked tiles.
#include "Game/Board/LockMarkers.h"

#include <algorithm>
#include <cmath>

#include "Game/Board/Board.h"
#include "Game/Board/Tile.h"
#include "Game/ScreenPositioner.h"
#include "platform/GameObject.h"
#include "platform/Runtime.h"
#include "platform/SpriteRenderer.h"

namespace Game::Board {

namespace {
constexpr platform::Color kGround{1, 1, 1, 1};
constexpr platform::Color kInk{0.149f, 0.165f, 0.192f, 1};  // the placed marker's dark
// The lock stands on the puzzle's own colours, so it keeps its light disc and dark glyph in
// every theme: its sprites are content, and the shackle's line takes a shade of the ink that no
// theme maps.
constexpr platform::Color kShackle{0.149f, 0.165f, 0.2f, 1};

bool InColumn(const Tile& t) { return std::fabs(t.x) < 0.01f || std::fabs(t.x - 2) < 0.01f; }
}  // namespace

void LockMarkers::BuildLock(platform::GameObject& mark, float w, float h) {
  mark.transform().localPosition = {-0.5f * w + 0.45f * h, 0, -2};  // where the placed dot stands
  // A ringed light disc, unlike the solid dark dot of a tile placed in this attempt.
  auto& ring = mark.AddComponent<platform::SpriteRenderer>();
  ring.shape = platform::SpriteRenderer::Shape::Circle;
  ring.size = {0.66f * h, 0.66f * h};
  ring.color = kInk;
  ring.contentColor = true;
  ring.sortingOrder = 3;
  auto& disc = mark.CreateChild("Disc").AddComponent<platform::SpriteRenderer>();
  disc.shape = platform::SpriteRenderer::Shape::Circle;
  disc.size = {0.54f * h, 0.54f * h};
  disc.transform().localPosition = {0, 0, -0.05f};
  disc.color = kGround;
  disc.contentColor = true;
  disc.sortingOrder = 3;

  auto& body = mark.CreateChild("Body").AddComponent<platform::SpriteRenderer>();
  body.size = {0.28f * h, 0.2f * h};
  body.transform().localPosition = {0, -0.07f * h, -0.1f};
  body.color = kInk;
  body.contentColor = true;
  body.sortingOrder = 4;

  // The shackle: an arch over the body.
  auto& shackle = mark.CreateChild("Shackle").AddComponent<platform::LineRenderer>();
  const float r = 0.09f * h, base = -0.03f * h;
  for (int i = 0; i <= 8; ++i) {
    const float a = 3.14159265f * static_cast<float>(i) / 8;
    shackle.points.push_back({r * std::cos(a), base + 0.06f * h + r * std::sin(a), 0});
  }
  shackle.points.insert(shackle.points.begin(), {r, base, 0});
  shackle.points.push_back({-r, base, 0});
  shackle.transform().localPosition = {0, 0, -0.1f};  // in front of the disc, like the body
  shackle.width = 0.05f * h;
  shackle.color = kShackle;
  shackle.sortingOrder = 4;
}

void LockMarkers::Update() {
  if (!board || !screenPositioner || board->colorCount() == 0) return;
  const auto& locked = board->model().lockedColors();
  const float w = screenPositioner->tileWidth, h = screenPositioner->tileHeight;
  if (screenPositioner->layoutVersion() != _layoutVersion) {
    // Sized for the old layout: built again at the next frame, when these are gone.
    _layoutVersion = screenPositioner->layoutVersion();
    for (Tile* t : board->GetTiles())
      if (platform::GameObject* mark = t->gameObject().Find(kMarkName)) platform::Destroy(*mark);
    return;
  }
  for (Tile* t : board->GetTiles()) {
    if (std::find(locked.begin(), locked.end(), t->row) == locked.end()) continue;
    platform::GameObject* mark = t->gameObject().Find(kMarkName);
    if (!mark && InColumn(*t)) {
      runtime().Instantiate(t->gameObject(), kMarkName, [w, h](platform::GameObject& o) { BuildLock(o, w, h); });
    } else if (mark && !InColumn(*t)) {
      platform::Destroy(*mark);
    }
  }
}

}  // namespace Game::Board
