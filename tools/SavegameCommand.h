// SavegameCommand.h: tintorix-tools savegame check.
#pragma once

#include <CLI/CLI.hpp>

#include "Commands.h"

namespace tools {

void AddSavegameCommands(CLI::App& app, const ToolContext& context);

}  // namespace tools
