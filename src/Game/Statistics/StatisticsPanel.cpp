// StatisticsPanel.cpp: filling the statistics dialog, placing its buttons and sharing.
#include "Game/Statistics/StatisticsPanel.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Engine/AudioController.h"
#include "Game/Level/LevelTypeMethods.h"
#include "Game/Results/ResultsManager.h"
#include "Game/Statistics/GuessDistribution.h"
#include "Game/Statistics/ShareText.h"
#include "Game/Statistics/StatisticsCalculator.h"
#include "Game/Statistics/StatisticsPanelButton.h"
#include "Game/Utils/TextCase.h"
#include "Game/Utils/TimeMsecFormat.h"
#include "StatsClient/StatsSender.h"
#include "platform/BuildInfo.h"
#include "platform/BuildSettings.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/ShareSheet.h"

namespace Game::Statistics {

using Level::LevelTypeMethods;
using Results::ResultState;

namespace {

// Fills the statistics dialog for one level and shares its result. Show looks up the level's
// result, computes the figures from all results of its type, writes the texts and the chart, and
// lets ShowButtons choose the buttons and the body's height. It keeps the level and the result in
// members, and OnShare and GetShareText work from those, so there is nothing to share before a
// Show has found a result. Text fields, chart and buttons that the scene left unset are skipped.
void SetText(platform::Text* text, const std::string& value) {
  if (text) text->text = value;
}

}  // namespace

StatisticsPanel::StatisticsPanel(const StartObjects& start)
    : BaseDialog(start.gameEngine, start.audioController), _statsSender(&start.statsSender), _resultsManager(&start.resultsManager) {}

void StatisticsPanel::Awake() { BaseDialog::Awake(); }

void StatisticsPanel::Show(Level::LevelType levelType, int32_t levelNumber) {
  // A refused opening returns before any member changes, so the stored result still belongs to the
  // level last shown.
  if (!CanOpen()) return;
  BaseDialog::Show();
  _levelType = levelType;
  _levelNumber = levelNumber;
  _result = _resultsManager->GetResult(levelType, levelNumber);
  const std::vector<Results::Result> all =
      _resultsManager->GetAllResults(levelType);
  // Computed afresh from the full list at each opening, so results stored since the last one
  // count.
  _statistics = StatisticsCalculator::Calculate(all, levelNumber);
  const bool isTime = LevelTypeMethods::IsTime(levelType);

  std::string title = Utils::TextCase::ToUpper(LevelTypeMethods::GetLabel(levelType));
  // A puzzle still in progress gets neither ending, and its title is the level type alone.
  if (_result && _result->State == ResultState::Finished) title += " - WIN";
  if (_result && _result->State == ResultState::Lost) title += " - LOST";
  SetText(label, title);

  // Without a result (never the case in play: opening a puzzle stores one) the line stays empty.
  SetText(resultLabel, isTime ? "Time" : "Correct colors");
  // The missing result is handled first because both other branches dereference it. Correct
  // colours of 5, 9 and 12 read "5   9   12".
  if (!_result)
    SetText(resultValue, "");
  else if (isTime)
    SetText(resultValue, Utils::TimeMsecFormat::Format(_result->TimeMsec));
  else
    SetText(resultValue, fmt::format("{}", fmt::join(_result->CorrectColors, "   ")));

  SetText(playedValue, std::to_string(_statistics.Played));
  SetText(winValue, std::to_string(_statistics.Win));
  SetText(winPercentValue, std::to_string(_statistics.WinPercent));
  SetText(currentStreakValue, std::to_string(_statistics.CurrentStreak));
  SetText(bestStreakValue, std::to_string(_statistics.MaxStreak));

  if (guessDistribution) {
    // Both distributions are computed, but only the one that fits the level type is drawn.
    if (isTime)
      guessDistribution->ShowDistibution("Time distribution", _statistics.TimeDistribution);
    else
      guessDistribution->ShowDistibution("Guess distribution", _statistics.AttemptsDistribution);
  }

  const bool finished = _result && _result->State == ResultState::Finished;
  // A win counts as over too. A won puzzle therefore shows both buttons, a lost one only the play
  // button, and one in progress neither.
  const bool over = _result && (finished || _result->State == ResultState::Lost);
  ShowButtons(finished, over);
}

void StatisticsPanel::ShowButtons(bool showShareButton, bool showPlayButton) {
  const float h = LevelTypeMethods::IsTime(_levelType) ? kTimeBodyHeight : kNormalBodyHeight;
  if (shareButton) shareButton->gameObject().SetActive(showShareButton);
  if (playButton) playButton->gameObject().SetActive(showPlayButton);
  // Starts from the height without buttons. Both buttons need the full h; the play button alone is
  // 70 high instead of 85, hence h - 15.
  float bodyHeight = h - 100;
  if (showShareButton && showPlayButton) {
    if (shareButton) shareButton->SetPositionAndSize(0, 0.5f, 130, 85);
    if (playButton) playButton->SetPositionAndSize(0.5f, 1, 200, 85);
    bodyHeight = h;
  } else if (showPlayButton) {
    if (playButton) playButton->SetPositionAndSize(0, 1, 300, 70);
    bodyHeight = h - 15;
  }
  if (content) content->sizeDelta.y = bodyHeight;
}

void StatisticsPanel::OnClose() {
  // Close plays the click itself unless the dialog is silent.
  if (silentClose) _audioController.PlayClickUi();
  Close();
}

std::string StatisticsPanel::WebAddress() const {
  // A registered settings service takes precedence over the address built into the program.
  if (auto* settings = runtime().TryService<platform::BuildSettings>()) return settings->GameUrl;
  return platform::build::kGameUrl;
}

std::string StatisticsPanel::GetShareText() const {
  // GetShareText can be called without a result, and ShareText needs one to refer to.
  if (!_result) return "";
  return ShareText::GetShareText(_levelType, _levelNumber, *_result, WebAddress());
}

void StatisticsPanel::OnShare() {
  if (!_result) return;  // the button only shows for a won puzzle
  _statsSender->Event("share");
  const std::string text = GetShareText();
  auto* sheet = runtime().TryService<platform::ShareSheet>();
  if (!sheet) {
    platform::Log().error("{}: no share sheet on this platform; nothing was shared", gameObject().Path());
    return;
  }
  // The sheet may answer after the game scene is gone; the client lives in the start scene.
  sheet->Share(text, kShareSubject, [sender = _statsSender](bool shared) {
    // Works only with the copied pointer; using a member here would reach into a panel that may
    // already be destroyed.
    if (shared) sender->Event("share");
  });
}

}  // namespace Game::Statistics
