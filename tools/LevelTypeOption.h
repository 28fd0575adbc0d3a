// LevelTypeOption.h: a level type given on the command line by its id.
#pragma once

#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "Game/Level/LevelTypeMethods.h"

namespace tools {

inline Game::Level::LevelType ParseLevelTypeId(const std::string& id) {
  try {
    return Game::Level::LevelTypeMethods::FromId(id);
  } catch (const std::invalid_argument&) {
    throw CLI::ValidationError("--type", fmt::format("unknown level type id '{}' (tut8, n12, n15, n18, t12, t15, t18)", id));
  }
}

}  // namespace tools
