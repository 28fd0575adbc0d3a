// AboutPanelPointerClickHandler.cpp: the about links: the maker's games, the policy, an e-mail.
#include "MainMenu/AboutPanelPointerClickHandler.h"

#include "MainMenu/StoreLinks.h"
#include "StatsClient/StatsSender.h"
#include "platform/BuildSettings.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/QueryEscape.h"
#include "platform/RichText.h"
#include "platform/Runtime.h"
#include "platform/UrlOpener.h"

namespace MainMenu {

namespace {
// Turns a click on the about text into an opened address and a reported event. OnPointerClick
// finds the link under the pointer, TargetOf maps its id to an address and an event name, and
// StoreLinks or the platform's URL opener then opens it. The address helpers are static and depend
// only on their arguments.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text, so a replacement is not replaced again. `from`
  // must not be empty, or the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}
}  // namespace

AboutPanelPointerClickHandler::AboutPanelPointerClickHandler(const Game::StartObjects& start)
    : _statsSender(&start.statsSender) {}

void AboutPanelPointerClickHandler::Awake() {
  _text = GetComponent<platform::RichText>();
  if (!_text) platform::Log().error("{}: the about links need a RichText on the same object", gameObject().Path());
}

std::string AboutPanelPointerClickHandler::EscapeUrl(std::string_view text) {
  // EscapeQuery turns a literal "%" into "%25", so every "%20" it writes stands for a space.
  return ReplaceAll(platform::EscapeQuery(text), "%20", "+");
}

std::optional<AboutPanelPointerClickHandler::LinkTarget> AboutPanelPointerClickHandler::TargetOf(
    std::string_view linkId, const platform::BuildSettings& settings, bool opensStoreLinks) {
  // Has to come before the general games case, which would otherwise answer with a store address
  // inside the page too.
  if (linkId == kGamesLink && settings.InPage) {
    if (settings.WebMoreGamesUrl.empty()) return std::nullopt;  // not offered in the page
    return LinkTarget{settings.WebMoreGamesUrl, "about_games"};
  }
  if (linkId == kGamesLink)
    return LinkTarget{StoreLinks::Url(kMakerGamesStoreTarget, opensStoreLinks, settings.StoreWebUrl), "about_games"};
  if (linkId == kPolicyLink) return LinkTarget{settings.MakerOrigin + kPolicyPath, "about_policy"};
  if (linkId == kEmailLink) return LinkTarget{MailtoUrl(settings.ContactEmail, kGameName), "about_email"};
  return std::nullopt;
}

// The subject "A B+C" becomes "A+B%2bC" in EscapeUrl and "A%20B%2bC" here.
std::string AboutPanelPointerClickHandler::MailtoUrl(std::string_view address, std::string_view subject) {
  // Mail programs read "+" literally in a subject, so its spaces go as %20; a "+" of the
  // subject itself was escaped to %2b before.
  return "mailto:" + EscapeUrl(address) + "?subject=" + ReplaceAll(EscapeUrl(subject), "+", "%20");
}

void AboutPanelPointerClickHandler::OnPointerClick(platform::Vec2) {
  if (!_text) return;
  const std::optional<std::string> link = _text->LinkAt(runtime().input().pointerPosition());
  if (!link) return;
  // Stands in when no BuildSettings service is registered.
  const platform::BuildSettings defaults;
  const auto* settings = runtime().TryService<platform::BuildSettings>();
  const std::optional<LinkTarget> target = TargetOf(*link, settings ? *settings : defaults);
  if (!target) return;
  // Outside the page the games link is opened by its store target, and target->Url goes unused;
  // the other links, and the games link in the page, open target->Url.
  if (*link == kGamesLink && !(settings ? *settings : defaults).InPage)
    StoreLinks::Open(runtime(), kMakerGamesStoreTarget);
  else if (auto* opener = runtime().TryService<platform::UrlOpener>())
    opener->Open(target->Url);
  else
    platform::Log().warn("no URL opener on this platform: {} not opened", target->Url);
  // Reached from all three branches, so the event is sent even when no opener exists.
  _statsSender->Event(target->Event);
}

}  // namespace MainMenu
