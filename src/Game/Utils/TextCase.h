// TextCase.h: upper-casing of labels shown to the player.
#pragma once

#include <string>
#include <string_view>

namespace Game::Utils {

class TextCase {
 public:
  // ASCII letters are upper-cased; every other byte (UTF-8 sequences included) is kept, so a
  // label never breaks. The game's labels are English, where this is the device culture's rule.
  static std::string ToUpper(std::string_view text);
};

}  // namespace Game::Utils
