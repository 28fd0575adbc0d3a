// AttemptFeedback.h: what a judged attempt shows at once: a badge with the count of colours
// that stand right, and a brief check on each placed tile that stood right.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Ui.h"

namespace Game {
class ScreenPositioner;
}

namespace Game::Board {

class Board;

// Watches the board's counts: a new entry is a judgement. The board's sequences and timing are
// untouched; the badge and the checks only sit on top of them.
class AttemptFeedback : public platform::Component {
 public:
  static constexpr float kBadgeSeconds = 1.2f;       // through the turn, into the next offer
  static constexpr float kFinalBadgeSeconds = 0.6f;  // the ended game brings its tiles to the centre
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr float kBadgePadding = 56;       // canvas units beside the text, both sides together
  static constexpr float kCheckSeconds = 0.75f;      // the fade of the left column and the slide back

  // Set in the scene.
  Board* board = nullptr;
  ScreenPositioner* screenPositioner = nullptr;
  platform::Canvas* canvas = nullptr;
  platform::RectTransform* badge = nullptr;  // anchored by this component over the board's centre
  platform::Image* badgeImage = nullptr;
  platform::Text* badgeText = nullptr;

  // "8 of 12 right".
  static std::string BadgeText(int32_t count, int32_t colorCount);

 protected:
  void Start() override;
  void Update() override;

 private:
  void OnJudged();
  void MarkRightTiles();
  void SetBadgeAlpha(float alpha);

  size_t _judged = 0;       // counts seen so far
  bool _watching = false;   // the puzzle has been set up (a restored board brings its counts)
  float _badgeLeft = 0;     // seconds until the badge has faded
  platform::Color _imageColor, _textColor;
};

}  // namespace Game::Board
