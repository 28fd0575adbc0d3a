// main.cpp: tintorix-tools, the data tools of the game (level packs, the player's files).
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "Commands.h"
#include "ResultsCommand.h"
#include "SavegameCommand.h"
#include "platform/Resources.h"

// Registers the command groups, then parses the arguments, which also runs the chosen command; a
// command that throws ends in an error line and exit status 1.
int main(int argc, char** argv) {
  CLI::App app{"Tintorix data tools"};
  app.require_subcommand(1);
  app.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string("error: ") + e.what() + "\n"; });
  const tools::ToolContext context{platform::FindAssetsDirectory(argc > 0 ? argv[0] : nullptr)};
  tools::RegisterPacksCommand(app, context);
  tools::AddResultsCommands(app);
  tools::AddSavegameCommands(app, context);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // This catch must come first, as ParseError derives from std::exception. A request for help
    // also arrives here, and exit returns 0 for it.
    return app.exit(e);
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
