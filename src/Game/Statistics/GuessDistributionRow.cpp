// GuessDistributionRow.cpp: filling one chart row from a distribution item.
#include "Game/Statistics/GuessDistributionRow.h"

#include <string>

#include "Engine/Colors/Colors.h"
#include "Engine/Extensions/RectTransformExtensions.h"

namespace Game::Statistics {

namespace {

// Moves the left edge of a rectangle to `left` from its anchors, keeping its right edge.
void SetLeftOffset(platform::RectTransform& rect, float left) {
  // Edges are measured from the anchors, and the right one is taken before the size changes. With
  // x 50, width 200 and pivot 0.5 the right edge is 150; a left of 100 then gives width 50 and x
  // 125.
  const float right = rect.anchoredPosition.x + rect.sizeDelta.x * (1 - rect.pivot.x);
  rect.sizeDelta.x = right - left;
  rect.anchoredPosition.x = left + rect.sizeDelta.x * rect.pivot.x;
}

void SetBottomOffset(platform::RectTransform& rect, float bottom) {
  // The top edge has to be read first too, since both values it depends on are overwritten below.
  const float top = rect.anchoredPosition.y + rect.sizeDelta.y * (1 - rect.pivot.y);
  rect.sizeDelta.y = top - bottom;
  rect.anchoredPosition.y = bottom + rect.sizeDelta.y * rect.pivot.y;
}

}  // namespace

void GuessDistributionRow::SetData(const StatisticsDistributionItem& item) {
  const float fraction = static_cast<float>(item.Percent) / 100;
  if (labelLabel) labelLabel->text = item.Label;
  if (percentLabel) percentLabel->text = std::to_string(item.Percent) + " %";

  if (filledBar) {
    filledBar->color = item.Last ? _colors.Current.statistics.barLast : _colors.Current.statistics.bar;
    if (auto* bar = filledBar->rectTransform()) bar->anchorMax.x = fraction;
    // An empty bar draws nothing: its rounded ends alone would show a sliver.
    filledBar->SetEnabled(fraction > 0);
  }

  if (gamesLabel) {
    const bool inside = fraction >= kCountInsideFrom;
    if (auto* rect = gamesLabel->rectTransform()) {
      Extensions::RectTransformExtensions::SetAnchorsAndPivotX(*rect, fraction, fraction, inside ? 1.0f : 0.0f);
      // Clear of the bar's rounded end inside, of its end outside.
      rect->anchoredPosition.x = inside ? -kCountInset : kCountInset;
    }
    gamesLabel->align = inside ? platform::Text::Align::Right : platform::Text::Align::Left;
    gamesLabel->color = inside ? countOnBarColor : countBesideBarColor;
    gamesLabel->text = item.Games > 0 ? std::to_string(item.Games) : "";
  }

  if (item.Label.size() > 1) {
    if (labelRect) labelRect->sizeDelta = kWideLabelSize;
    if (barRect) {
      SetLeftOffset(*barRect, kWideLabelBarLeft);
      SetBottomOffset(*barRect, 0);
    }
  }
}

}  // namespace Game::Statistics
