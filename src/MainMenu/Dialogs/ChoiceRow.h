// ChoiceRow.h: one setting of the settings dialog as a row of buttons, one per choice, the
// chosen one filled.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace Engine {
class AudioController;
namespace Colors {
class Colors;
}
}  // namespace Engine

namespace MainMenu::Dialogs {

class ChoiceRow : public platform::Component {
 public:
  // The start scene's; both outlive the row.
  ChoiceRow(Engine::AudioController& audioController, const Engine::Colors::Colors& colors)
      : _audioController(audioController), _colors(colors) {}

  // Set in the scene: each choice's ground and label, in order, and the setting behind them.
  std::vector<platform::Image*> grounds;
  std::vector<platform::Text*> labels;
  std::function<int32_t()> current;
  std::function<void(int32_t)> choose;

  // A tap (or Enter) on choice `index`: the click, then the setting (stored at once).
  void Choose(int32_t index);

 protected:
  void Update() override;

 private:
  Engine::AudioController& _audioController;
  const Engine::Colors::Colors& _colors;
};

}  // namespace MainMenu::Dialogs
