// TutorialGuide.h: what the tutorial adds for a new player: the steps of the game beside the
// board the first time, a pointer from the first offered colour to its place, and a hint after
// the first judged attempt. It shows and points; it never blocks a tap.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace Game {

namespace Board {
class Board;
}
class GameController;
class ScreenPositioner;

class TutorialGuide : public platform::Component {
 public:
  static constexpr const char* kShownKey = "help_shown";  // prefs: the steps have been shown once
  static constexpr const char* kPointerName = "Pointer";  // the board's child while it points

  // Set in the scene.
  Board::Board* board = nullptr;
  GameController* gameController = nullptr;
  ScreenPositioner* screenPositioner = nullptr;
  platform::Canvas* canvas = nullptr;
  platform::RectTransform* card = nullptr;  // the steps, above the board (beside it on a wide screen)
  platform::Text* hint = nullptr;           // one line below the board
  platform::Color pointerColor{0.21f, 0.38f, 0.5f, 1};

  // The hint after the first judged attempt.
  static std::string JudgedHint(int32_t count, int32_t colorCount);
  // Marks the steps as seen (the help panel does it too): they no longer show by themselves.
  static void MarkShown(platform::Runtime& runtime);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Begin();
  void PlaceCard();
  void PlaceHint();
  void ShowPointer();
  void HidePointer();

  bool _begun = false;
  bool _tutorial = false;
  bool _pointing = false;
  bool _pointerDone = false;   // the first placement has been made
  size_t _judged = 0;
  platform::GameObject* _pointer = nullptr;  // a child of the board, which outlives this guide's use of it
};

}  // namespace Game
