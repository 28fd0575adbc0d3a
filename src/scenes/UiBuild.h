// UiBuild.h: the small building blocks every scene builder lays its user interface out with.
#pragma once

#include <string>

#include "Game/Notice.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ui.h"

namespace scenes::ui {

// A rectangle on `o` between the anchors (fractions of the parent), offset and sized in canvas units.
inline platform::RectTransform& Rect(platform::GameObject& o, platform::Vec2 anchorMin, platform::Vec2 anchorMax,
                                     platform::Vec2 position = {}, platform::Vec2 size = {}) {
  auto& rt = o.AddComponent<platform::RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return rt;
}

// A new child object with such a rectangle.
inline platform::GameObject& Element(platform::GameObject& parent, const char* name, platform::Vec2 anchorMin,
                                     platform::Vec2 anchorMax, platform::Vec2 position = {},
                                     platform::Vec2 size = {}) {
  platform::GameObject& o = parent.CreateChild(name);
  Rect(o, anchorMin, anchorMax, position, size);
  return o;
}

// A new child object that fills its parent.
inline platform::GameObject& Stretched(platform::GameObject& parent, const char* name) {
  return Element(parent, name, {0, 0}, {1, 1});
}

// A filled (optionally rounded) image on `o`.
inline platform::Image& Fill(platform::GameObject& o, platform::Color color, float corner = 0) {
  auto& image = o.AddComponent<platform::Image>();
  image.color = color;
  image.cornerRadius = corner;
  return image;
}

// A new child label (or rich text) between the anchors.
template <class T = platform::Text>
T& Label(platform::GameObject& parent, const char* name, const std::string& text, platform::Vec2 anchorMin,
         platform::Vec2 anchorMax, float size, platform::Color color, bool bold = false) {
  platform::GameObject& o = Element(parent, name, anchorMin, anchorMax);
  auto& t = o.AddComponent<T>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.bold = bold;
  return t;
}

// A brief notice on a card at the bottom (top = false) or top edge of `parent`, `height` canvas
// units tall, hidden until shown; taps go through it.
inline Game::Notice& NoticeCard(platform::GameObject& parent, platform::Color ground, platform::Color textColor,
                                float seconds, bool top, float height) {
  const float edge = top ? 1.0f : 0.0f;
  const float centre = (top ? -1.0f : 1.0f) * (15 + height / 2);
  platform::GameObject& o = Element(parent, "Notice", {0.5f, edge}, {0.5f, edge}, {0, centre}, {1000, height});
  Fill(o, ground, 24).raycastTarget = false;
  platform::GameObject& textObject = Element(o, "Text", {0, 0}, {1, 1}, {}, {-60, -24});
  auto& text = textObject.AddComponent<platform::Text>();
  text.fontSize = 30;
  text.color = textColor;
  text.wrap = true;
  text.raycastTarget = false;
  auto& notice = o.AddComponent<Game::Notice>();
  notice.text = &text;
  notice.showSeconds = seconds;
  o.SetActive(false);
  return notice;
}

}  // namespace scenes::ui
