// AnswerView.h: after a loss, "Show the answer" lays the colours in their correct order in the
// right column, beside the player's last order in the centre; both carry each colour's number.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace Engine {
class GameEngine;
}

namespace Game {

namespace Board {
class Board;
class Tile;
}  // namespace Board
class ScreenPositioner;

// Offered once the board stands in the end state of a lost puzzle: after the loss, and when a
// lost puzzle is opened again. It only reads the board.
class AnswerView : public platform::Component {
 public:
  static constexpr float kAnswerWidth = 0.88f;  // of a tile, flush with the right edge

  // Set in the scene.
  Board::Board* board = nullptr;
  ScreenPositioner* screenPositioner = nullptr;
  platform::Canvas* canvas = nullptr;
  platform::GameObject* showButton = nullptr;  // "Show the answer", hidden until a loss
  platform::GameObject* answer = nullptr;      // the parent of the answer's colours and numbers
  platform::Color darkInk{0.15f, 0.16f, 0.18f, 1};
  platform::Color lightInk{1, 1, 1, 1};

  void OnShowAnswerClick();
  bool offered() const { return _offered; }
  bool shown() const { return _shown; }

  // The ink that reads on a ground: dark on light colours, light on dark ones.
  static bool PrefersDarkInk(platform::Color ground);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool LostEndState() const;
  void Build();
  void Follow();

  Engine::GameEngine* _gameEngine = nullptr;  // its GamePlayBlocked: a dialog covers the game
  bool _offered = false;
  bool _shown = false;
  std::vector<platform::RectTransform*> _answerRects;  // index = colour number
  std::vector<std::pair<Board::Tile*, platform::RectTransform*>> _playerNumbers;
};

}  // namespace Game
