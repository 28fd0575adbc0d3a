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

class GameController;
namespace Board {
class Board;
class Tile;
}  // namespace Board
namespace Results {
class ResultsManager;
}
class ScreenPositioner;

// Offered once the board stands in the end state of a lost puzzle: after the loss, and when a
// lost puzzle is opened again. It only reads the board.
class AnswerView : public platform::Component {
 public:
  static constexpr float kAnswerWidth = 0.88f;  // of a tile, flush with the right edge

  // The start scene's root (a dialog covers the game while it blocks play) and results store;
  // both outlive this.
  AnswerView(const Engine::GameEngine& gameEngine, const Results::ResultsManager& resultsManager)
      : _gameEngine(gameEngine), _resultsManager(resultsManager) {}

  // Set in the scene.
  Board::Board* board = nullptr;
  GameController* gameController = nullptr;  // the puzzle's level, for its stored result
  ScreenPositioner* screenPositioner = nullptr;
  platform::Canvas* canvas = nullptr;
  platform::GameObject* showButton = nullptr;  // "Show the answer", hidden until a loss
  platform::GameObject* answer = nullptr;      // the parent of the answer's colours and numbers
  platform::Color captionInk{0.35f, 0.38f, 0.42f, 1};  // the columns' legend, on the ground
  platform::Color darkInk{0.15f, 0.16f, 0.18f, 1};
  platform::Color lightInk{1, 1, 1, 1};

  void OnShowAnswerClick();
  bool offered() const { return _offered; }
  bool shown() const { return _shown; }
  // A lost puzzle whose own last board was not kept (its saved game missing, damaged or of
  // another day): the board stands in the answer's order, shown as the answer, not as the
  // player's order.
  bool rebuilt() const { return _rebuilt; }

  // The ink that reads on a ground: dark on light colours, light on dark ones.
  static bool PrefersDarkInk(platform::Color ground);

 protected:
  void Start() override;
  void Update() override;

 private:
  bool LostEndState() const;
  bool RebuiltLostEndState() const;
  void BuildLegend(const char* text);
  void Build();
  void Follow();

  const Engine::GameEngine& _gameEngine;
  const Results::ResultsManager& _resultsManager;
  bool _offered = false;
  bool _shown = false;
  bool _rebuilt = false;
  platform::RectTransform* _legend = nullptr;  // in the empty left column
  std::vector<platform::RectTransform*> _answerRects;  // index = colour number
  std::vector<std::pair<Board::Tile*, platform::RectTransform*>> _playerNumbers;
};

}  // namespace Game
