// main.cpp: tintorix-tools, the data tools of the game.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "ResultsCommand.h"
#include "SavegameCommand.h"

int main(int argc, char** argv) {
  CLI::App app{"Tintorix data tools"};
  app.require_subcommand(1);
  app.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string("error: ") + e.what() + "\n"; });
  tools::AddResultsCommands(app);
  tools::AddSavegameCommands(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
