// ViewSettings.h: how the player likes to see the game: theme, motion, text size and colour
// vision, kept with the stored preferences.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Component.h"
#include "platform/SystemPreferences.h"

namespace platform {
class Prefs;
}

namespace Engine {

// One choice of each setting; stored as its index, and a stored value out of range (or of
// another type) reads as the first choice.
enum class Theme : int32_t { System, Light, Dark };
enum class Motion : int32_t { System, Full, Reduced };
enum class TextSize : int32_t { Normal, Large, Largest };
enum class ColorVision : int32_t { Normal, RedGreen, BlueYellow };

// Sits on the object "ViewSettings" of the start scene. Every change is stored at once and
// counted in `generation`, so that what draws with a setting can follow it.
class ViewSettings : public platform::Component {
 public:
  static constexpr const char* kObjectName = "ViewSettings";
  static constexpr const char* kThemeKey = "theme";
  static constexpr const char* kMotionKey = "motion";
  static constexpr const char* kTextSizeKey = "text_size";
  static constexpr const char* kColorVisionKey = "color_vision";
  static constexpr std::array<float, 3> kTextScales{1.0f, 1.15f, 1.3f};

  static ViewSettings* Get();

  Theme theme() const { return _theme; }
  Motion motion() const { return _motion; }
  TextSize textSize() const { return _textSize; }
  ColorVision colorVision() const { return _colorVision; }
  void SetTheme(Theme theme);
  void SetMotion(Motion motion);
  void SetTextSize(TextSize size);
  void SetColorVision(ColorVision vision);

  // The settings resolved against the system's preferences.
  bool dark() const;
  bool reducedMotion() const;
  float textScale() const { return kTextScales[static_cast<size_t>(_textSize)]; }
  // A slide or grow of `seconds` as the player wants it: a cut (0 s) with reduced motion.
  float SlideSeconds(float seconds) const { return reducedMotion() ? 0 : seconds; }
  // The same for whatever moves in `runtime`, as the settings last told its screen; as given
  // where there are none (a bare test scene).
  static float Slide(const platform::Runtime& runtime, float seconds);

  uint64_t generation() const { return _generation; }

 protected:
  void Awake() override;

 private:
  // Stores a changed choice at once and counts the change.
  template <class E>
  void Set(E& field, E value, const char* key);
  void Changed();

  platform::Prefs* _prefs = nullptr;
  platform::SystemPreferences _system;
  Theme _theme = Theme::System;
  Motion _motion = Motion::System;
  TextSize _textSize = TextSize::Normal;
  ColorVision _colorVision = ColorVision::Normal;
  uint64_t _generation = 0;
};

}  // namespace Engine
