// Commands.h: each command group of tintorix-tools registers its subcommands here.
#pragma once

#include <filesystem>

#include <CLI/CLI.hpp>

namespace tools {

// What every command group may need from the program.
struct ToolContext {
  std::filesystem::path defaultAssets;  // where the game would look for its assets
};

// tintorix-tools packs generate|validate|show
void RegisterPacksCommand(CLI::App& app, const ToolContext& context);

}  // namespace tools
