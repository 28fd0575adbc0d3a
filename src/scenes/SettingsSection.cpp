// SettingsSection.cpp: the view settings' rows: their names, choices and layout.
#include "scenes/SettingsSection.h"

#include <array>
#include <string>

#include "Engine/ViewSettings.h"
#include "MainMenu/Dialogs/ChoiceRow.h"
#include "platform/Ui.h"
#include "scenes/Palette.h"
#include "scenes/UiBuild.h"

namespace scenes {

namespace {

using Engine::ViewSettings;
using platform::GameObject;

// Builds the rows of three choices from a table whose entries pair the words with functions that
// read and write one view setting as an index. BuildViewSettingsRows stacks the rows downwards,
// while BuildRow makes one row and wires its buttons to a ChoiceRow. The choices are read from and
// written to the start scene's ViewSettings directly.
constexpr float kCaptionHeight = 52;
constexpr float kChoiceGap = 0.025f;  // between two choices, a fraction of the row

struct SettingRow {
  const char* name;
  const char* caption;
  // A word's position is cast straight to the setting's enum, so the words must stand in the order
  // of the enumerators.
  std::array<const char*, 3> choices;
  int32_t (*get)(const ViewSettings&);
  void (*set)(ViewSettings&, int32_t);
};

const SettingRow kRows[] = {
    {"Theme", "Theme", {"System", "Light", "Dark"},
     [](const ViewSettings& v) { return static_cast<int32_t>(v.theme()); },
     [](ViewSettings& v, int32_t i) { v.SetTheme(static_cast<Engine::Theme>(i)); }},
    {"Motion", "Motion", {"System", "Full", "Reduced"},
     [](const ViewSettings& v) { return static_cast<int32_t>(v.motion()); },
     [](ViewSettings& v, int32_t i) { v.SetMotion(static_cast<Engine::Motion>(i)); }},
    {"TextSize", "Text size", {"Normal", "Large", "Largest"},
     [](const ViewSettings& v) { return static_cast<int32_t>(v.textSize()); },
     [](ViewSettings& v, int32_t i) { v.SetTextSize(static_cast<Engine::TextSize>(i)); }},
    {"ColorVision", "Color vision", {"Normal", "Red-green", "Blue-yellow"},
     [](const ViewSettings& v) { return static_cast<int32_t>(v.colorVision()); },
     [](ViewSettings& v, int32_t i) { v.SetColorVision(static_cast<Engine::ColorVision>(i)); }},
};

void BuildRow(GameObject& body, const Game::StartObjects& start, const SettingRow& row, float top, float inset, float height,
              std::vector<platform::Text*>& choiceLabels) {
  GameObject& o = ui::Element(body, row.name, {0, 1}, {1, 1}, {0, -top}, {-2 * inset, kCaptionHeight + height});
  // With the pivot on the top edge, -top places the row's top and its height extends down from
  // there.
  o.GetComponent<platform::RectTransform>()->pivot = {0.5f, 1};
  auto& caption = ui::Label(o, "Caption", row.caption, {0, 1}, {1, 1}, 40, palette::kTextMuted);
  caption.align = platform::Text::Align::Left;
  caption.rectTransform()->anchoredPosition = {0, -kCaptionHeight / 2};
  caption.rectTransform()->sizeDelta = {0, kCaptionHeight};

  auto& choices = o.AddComponent<MainMenu::Dialogs::ChoiceRow>(start.audioController, start.colors);
  // The callbacks outlive this call, so they capture the settings' address and not `start`.
  ViewSettings* settings = &start.viewSettings;
  choices.current = [settings, get = row.get] { return get(*settings); };
  choices.choose = [settings, set = row.set](int32_t i) { set(*settings, i); };
  // Two gaps leave 0.95 of the row, about 0.317 for each choice; they start at 0, 0.342 and 0.683,
  // and the last ends at 1.
  const float width = (1 - 2 * kChoiceGap) / 3;
  for (int32_t i = 0; i < 3; ++i) {
    const float left = i * (width + kChoiceGap);
    GameObject& b = ui::Element(o, row.choices[i], {left, 0}, {left + width, 0}, {0, height / 2}, {0, height});
    // Grounds and labels are pushed in step, so index i means the same choice in both and in
    // Choose.
    choices.grounds.push_back(&ui::Fill(b, palette::kDisabled, 22));
    choices.labels.push_back(&ui::Label(b, "Label", row.choices[i], {0, 0}, {1, 1}, 34, palette::kOnDisabled, true));
    choiceLabels.push_back(choices.labels.back());
    b.AddComponent<platform::Button>().onClick = [c = &choices, i] { c->Choose(i); };
  }
}

}  // namespace

float BuildViewSettingsRows(GameObject& body, const Game::StartObjects& start, float top, float gap, float inset,
                            float height) {
  // Gathered across the rows because the size group spans all twelve choices; the captions stay
  // out of it.
  std::vector<platform::Text*> choiceLabels;
  for (const SettingRow& row : kRows) {
    BuildRow(body, start, row, top + gap, inset, height, choiceLabels);
    // From top 0 with gap 20 and height 100, the first row spans 20 to 172 and the second starts
    // at 192.
    top += gap + kCaptionHeight + height;
  }
  // Every choice's word grows alike: "Blue-yellow" sets the size of "Dark".
  auto group = std::make_shared<platform::Text::SizeGroup>();
  for (platform::Text* label : choiceLabels) {
    group->members.push_back(label);
    label->sizeGroup = group;
  }
  return top;
}

}  // namespace scenes
