// HelpPanelBuild.h: the how-to-play panel and its "?" button, the same in the menu and in a puzzle.
#pragma once

#include "Game/StartObjects.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace Engine::Dialog {
class DialogBackdrop;
}
namespace Game {
class HelpPanel;
}
namespace platform {
class Button;
}

namespace scenes {

// A full-canvas dialog "HelpPanel" with its body "Content"; inactive until shown.
Game::HelpPanel& BuildHelpPanel(platform::GameObject& canvas, Engine::Dialog::DialogBackdrop& backdrop,
                                const Game::StartObjects& start);

// A "?" button: a square tap area of `size` canvas units at `position` from `anchor` of its
// parent, showing a disc with the question mark. Built before the panel (it draws below the
// dialogs), so BindHelpButton connects the two afterwards.
platform::Button& BuildHelpButton(platform::GameObject& parent, const char* name, platform::Vec2 anchor,
                                  platform::Vec2 position, float size, platform::Color ground, platform::Color ink);
void BindHelpButton(platform::Button& button, Game::HelpPanel& panel);

}  // namespace scenes
