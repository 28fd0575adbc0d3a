// ColumnWidth.h: keeps a horizontally stretched rectangle at most a column wide, centred.
#pragma once

#include "platform/Component.h"

namespace platform {
class RectTransform;
}

namespace Engine::Ui {

// On a wide screen the rectangle is the centred column; on a narrow one (or a safe area with
// side insets) it is its parent's width, so what hangs from its corners stays inside both.
class ColumnWidth : public platform::Component {
 public:
  float maxWidth = 1080;  // canvas units

 protected:
  void Awake() override;
  void Update() override;

 private:
  platform::RectTransform* _rectTransform = nullptr;
};

}  // namespace Engine::Ui
