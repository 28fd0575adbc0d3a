// WriteFailure.cpp: the words for a write that keeps failing.
#include "Game/WriteFailure.h"

#include "Game/GameSaver/GameSaver.h"
#include "Game/Results/ResultsManager.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace Game {

namespace {

// The last part of a write error: the system's own reason ("No space left on device").
std::string Reason(const std::string& error) {
  const auto at = error.rfind(": ");
  return platform::Abbreviate(at == std::string::npos ? error : error.substr(at + 2), 120);
}

}  // namespace

std::optional<std::string> WriteFailureMessage(const Results::ResultsManager& results,
                                               const GameSaver::GameSaver* saver, const platform::Prefs* prefs) {
  const bool resultsFail = results.writePending();
  const bool gameFails = saver && saver->writePending();
  const bool prefsFail = prefs && prefs->writePending();
  if (!resultsFail && !gameFails && !prefsFail) return std::nullopt;
  const std::string what = resultsFail ? "Your result could not be saved"
                           : gameFails ? "Your game could not be saved"
                                       : "Your settings could not be saved";
  const std::string why = Reason(resultsFail ? results.writeError() : gameFails ? saver->writeError() : prefs->writeError());
  return what + " (" + why +
         ").\n\nThe game keeps trying and saves it as soon as it can. Keep it open, or free some space on the device.";
}

}  // namespace Game
