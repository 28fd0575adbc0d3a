// TextCase.cpp: upper-casing of labels shown to the player.
#include "Game/Utils/TextCase.h"

namespace Game::Utils {

std::string TextCase::ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace Game::Utils
