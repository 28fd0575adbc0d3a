// ScreenPositioner.h: the board's geometry for the current screen and level.
#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {
class Canvas;
class GameObject;
class RectTransform;
}  // namespace platform

namespace Engine::Ui {
class ScreenSafeArea;
}

namespace Game {

namespace Board {
class Tile;
class Slot;
}  // namespace Board

// All lengths are world units, computed in single precision. Positions are in the board's own
// coordinates: tiles and slots are children of the board and move with it.
class ScreenPositioner : public platform::Component {
 public:
  static constexpr const char* kObjectName = "ScreenPositioner";
  static ScreenPositioner* Get();

  explicit ScreenPositioner(const Engine::Ui::ScreenSafeArea& screenSafeArea) : _screenSafeArea(screenSafeArea) {}

  // Set in the scene.
  platform::Canvas* canvas = nullptr;              // its height is the reference for the header's
  platform::RectTransform* saveAreaImage = nullptr;  // stretched over the safe area
  platform::RectTransform* topHeader = nullptr;
  platform::GameObject* board = nullptr;  // its tiles and slots follow a new layout

  // Results of Position().
  float worldWidth = 0;
  platform::Rect worldSafeArea;
  float maxBoardWidth = 0;
  platform::Rect boardRect;  // three columns side by side, all rows stacked
  float tileColumnWidth = 0;  // between the centres of neighbouring columns
  float tileWidth = 0;
  float tileHeight = 0;       // a third of the width
  float tileVerticalGap = 0;
  float tileFullWidth = 0;    // a won tile's width: the screen and a little more
  float tileFullHeight = 0;   // a won tile's height: half a gap more than the row pitch, so bands overlap

  // The screen as the layout sees it; Position() reads it from the camera, the safe area and
  // the header. Tests may hand it in directly.
  struct ScreenFacts {
    float worldHeight = 10;       // twice the camera's orthographic size
    float aspect = 1;             // screen width / height
    platform::Vec2 safeMin{0, 0};  // safe area corners, fractions of the screen
    platform::Vec2 safeMax{1, 1};
    float headerFraction = 0;     // header height / canvas height
  };

  void StartGame(int32_t colorCount, bool isTutorial);
  void Position();
  void Position(const ScreenFacts& facts);

  platform::Vec2 GetTilePosition(float x, int32_t row) const;
  platform::Vec2 GetTilePosition(const Board::Tile& tile) const;
  platform::Vec2 GetSlotPosition(const Board::Slot& slot) const;

  // The world rectangle as fractions of the screen, origin at the lower-left corner.
  platform::Rect WorldRectToAnchorRect(platform::Rect rect) const;

  int32_t colorCount() const { return _colorCount; }
  bool isTutorial() const { return _isTutorial; }
  // Counts the layouts since the puzzle started: what sized itself from an older one (a lock
  // mark, say) builds itself again.
  uint32_t layoutVersion() const { return _layoutVersion; }

 protected:
  // A turned phone, a resized window, a new safe area: the board is laid out again and its
  // tiles and slots move to their places at once.
  void Update() override;

 private:
  ScreenFacts ReadScreen() const;
  void CalculateWorldSafeArea();
  void CalculateTopHeaderWorldHeight();
  void CalculateBoard();

  const Engine::Ui::ScreenSafeArea& _screenSafeArea;  // the start scene's; it outlives this
  int32_t _colorCount = 15;
  bool _isTutorial = false;
  ScreenFacts _facts;
  ScreenFacts _read;  // the screen as last read, before any clamping
  bool _started = false;
  uint32_t _layoutVersion = 0;
  float _topHeaderWorldHeight = 0;
};

}  // namespace Game
