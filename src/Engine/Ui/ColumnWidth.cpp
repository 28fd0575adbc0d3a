// ColumnWidth.cpp: the width follows the parent's every frame (a turned screen changes it).
#include "Engine/Ui/ColumnWidth.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace Engine::Ui {

void ColumnWidth::Awake() {
  _rectTransform = GetComponent<platform::RectTransform>();
  Update();
}

void ColumnWidth::Update() {
  if (!_rectTransform) return;
  const platform::RectTransform* parent = _rectTransform->parentRect();
  if (!parent) return;
  _rectTransform->anchorMin.x = 0;
  _rectTransform->anchorMax.x = 1;
  _rectTransform->anchoredPosition.x = 0;
  _rectTransform->sizeDelta.x = std::min(0.0f, maxWidth - parent->rect().width);
}

}  // namespace Engine::Ui
