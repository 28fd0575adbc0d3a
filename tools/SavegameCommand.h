// SavegameCommand.h: tintorix-tools savegame check.
#pragma once

#include <CLI/CLI.hpp>

namespace tools {

void AddSavegameCommands(CLI::App& app);

}  // namespace tools
