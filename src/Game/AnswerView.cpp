// AnswerView.cpp: the button after a loss and the answer column it lays out.
#include "Game/AnswerView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/GameEngine.h"
#include "Game/Board/Board.h"
#include "Game/Board/Tile.h"
#include "Game/CanvasPlace.h"
#include "Game/GameController.h"
#include "Game/Results/ResultsManager.h"
#include "Game/ScreenPositioner.h"
#include "Game/Results/ResultState.h"
#include "platform/Runtime.h"

namespace Game {

using Board::Tile;
using Board::TileSide;

bool AnswerView::PrefersDarkInk(platform::Color c) {
  // WCAG relative luminance: the ink that stands further from the ground wins. Dark ink's
  // contrast (L + 0.05) / 0.05-ish beats white's 1.05 / (L + 0.05) above L = 0.179.
  auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b) > 0.179f;
}

void AnswerView::Start() {
  if (showButton) showButton->SetActive(false);
  if (answer) answer->SetActive(false);
}

bool AnswerView::LostEndState() const {
  if (board->model().Outcome() != Results::ResultState::Lost) return false;
  // The end sequence is over once the left column has gone and the order rests in the centre.
  const auto tiles = board->GetTiles();
  return std::none_of(tiles.begin(), tiles.end(), [](const Tile* t) { return t->side == TileSide::Left || t->tweening; });
}

bool AnswerView::RebuiltLostEndState() const {
  if (!gameController || board->model().Outcome() != Results::ResultState::Finished) return false;
  const auto result = _resultsManager.GetResult(gameController->levelType(), gameController->levelNumber());
  if (!result || result->State != Results::ResultState::Lost) return false;
  const auto tiles = board->GetTiles();
  return std::none_of(tiles.begin(), tiles.end(), [](const Tile* t) { return t->side == TileSide::Left || t->tweening; });
}

void AnswerView::Update() {
  if (!board || !screenPositioner || !canvas) return;
  if (!_offered && board->colorCount() > 0 && LostEndState()) _offered = true;
  if (!_offered && !_rebuilt && board->colorCount() > 0 && RebuiltLostEndState()) {
    // Nothing to offer: the board already is the answer. It says so, with each colour's number.
    _rebuilt = _shown = true;
    Build();
    Follow();
  }
  // Not under a dialog (the statistics open by themselves after a loss): it shows once the
  // player can tap it.
  const bool tappable = _offered && !_shown && !_gameEngine.GamePlayBlocked;
  if (showButton && showButton->activeSelf() != tappable) showButton->SetActive(tappable);
  if (tappable && showButton) {
    // In the right column, which the end state leaves empty; placed every frame, since a lost
    // puzzle opened again ends while the board still slides in.
    if (auto* rt = showButton->GetComponent<platform::RectTransform>()) {
      const platform::Rect r = screenPositioner->boardRect;
      PlaceAtWorld(*rt, *canvas,
                   board->transform().TransformPoint({r.xMax() - screenPositioner->tileWidth / 2, r.center().y, 0}));
    }
  }
  if (_shown) Follow();
}

void AnswerView::OnShowAnswerClick() {
  if (!_offered || _shown) return;
  _shown = true;
  if (showButton) showButton->SetActive(false);
  Build();
  Follow();
}

void AnswerView::Build() {
  if (!answer) return;
  answer->SetActive(true);
  const auto tiles = board->GetTiles();
  const float w = WorldToCanvasLength(*canvas, screenPositioner->tileWidth);
  const float h = WorldToCanvasLength(*canvas, screenPositioner->tileHeight);
  _answerRects.assign(static_cast<size_t>(board->colorCount()), nullptr);

  auto number = [&](platform::GameObject& parent, int32_t colorNumber, platform::Color ground) {
    platform::GameObject& o = parent.CreateChild("Number");
    o.AddComponent<platform::RectTransform>().Stretch();
    auto& t = o.AddComponent<platform::Text>();
    t.text = std::to_string(colorNumber + 1);
    t.fontSize = std::clamp(h * 0.55f, 24.0f, 48.0f);
    t.bold = true;
    t.wrap = false;
    t.color = PrefersDarkInk(ground) ? darkInk : lightInk;
  };
  // A rebuilt board already stands in the answer's order: only the numbers go on it.
  for (const Tile* t : _rebuilt ? std::vector<Tile*>{} : tiles) {
    if (t->side != TileSide::Right || !t->color) continue;
    const int32_t n = t->color->colorNumber;
    if (n < 0 || n >= board->colorCount()) continue;
    // The answer: colour n in row n.
    platform::GameObject& o = answer->CreateChild("Color " + std::to_string(n));
    auto& rt = o.AddComponent<platform::RectTransform>();
    rt.sizeDelta = {w * kAnswerWidth, h};  // a little narrower: a gap from the player's order
    auto& image = o.AddComponent<platform::Image>();
    image.color = t->color->shown;  // as this player's colour-vision help shows it
    image.raycastTarget = false;
    number(o, n, t->color->shown);
    _answerRects[static_cast<size_t>(n)] = &rt;
  }
  BuildLegend(_rebuilt ? "The answer\n\nYour last order\nwas not kept" : "Middle:\nyour last order\n\nRight:\nthe answer");
  // The player's order: where each of its colours belongs.
  for (Tile* t : tiles) {
    if (t->side != TileSide::Right || !t->color) continue;
    platform::GameObject& o = answer->CreateChild("Placed " + std::to_string(t->color->colorNumber));
    auto& rt = o.AddComponent<platform::RectTransform>();
    rt.sizeDelta = {w, h};
    number(o, t->color->colorNumber, t->color->shown);
    _playerNumbers.emplace_back(t, &rt);
  }
}

void AnswerView::BuildLegend(const char* text) {
  platform::GameObject& o = answer->CreateChild("Legend");
  auto& rt = o.AddComponent<platform::RectTransform>();
  const float w = WorldToCanvasLength(*canvas, screenPositioner->tileWidth);
  rt.sizeDelta = {w, WorldToCanvasLength(*canvas, screenPositioner->boardRect.height)};
  auto& t = o.AddComponent<platform::Text>();
  t.text = text;
  t.fontSize = std::clamp(w * 0.11f, 22.0f, 40.0f);
  t.color = captionInk;
  t.align = platform::Text::Align::Center;
  _legend = &rt;
}

// The board slides away when the scene is left: the labels go with it.
void AnswerView::Follow() {
  if (_legend) {
    // In the left column, which the end leaves empty, level with the board's middle.
    const platform::Vec2 p = screenPositioner->GetTilePosition(0, 0);
    const platform::Rect r = screenPositioner->boardRect;
    PlaceAtWorld(*_legend, *canvas, board->transform().TransformPoint({p.x, r.center().y, 0}));
  }
  for (size_t n = 0; n < _answerRects.size(); ++n) {
    if (!_answerRects[n]) continue;
    const platform::Vec2 p = screenPositioner->GetTilePosition(2, static_cast<int32_t>(n));
    const float shift = (1 - kAnswerWidth) / 2 * screenPositioner->tileWidth;
    PlaceAtWorld(*_answerRects[n], *canvas, board->transform().TransformPoint({p.x + shift, p.y, 0}));
  }
  for (auto& [tile, rt] : _playerNumbers) {
    const platform::Vec2 p = screenPositioner->GetTilePosition(tile->x, tile->row);
    PlaceAtWorld(*rt, *canvas, board->transform().TransformPoint({p.x, p.y, 0}));
  }
}

}  // namespace Game
