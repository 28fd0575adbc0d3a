// ResultsCommand.h: tintorix-tools results stats|share|repair|export|import.
#pragma once

#include <CLI/CLI.hpp>

namespace tools {

void AddResultsCommands(CLI::App& app);

}  // namespace tools
