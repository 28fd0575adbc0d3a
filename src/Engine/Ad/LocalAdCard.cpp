// LocalAdCard.cpp: presenting, the delayed close button and the dismissal.
#include "Engine/Ad/LocalAdCard.h"

#include "platform/GameObject.h"
#include "platform/Runtime.h"

namespace Engine::Ad {

void LocalAdCard::Awake() {
  _network = runtime().TryService<platform::AdNetwork>();
  // Without an ad network service nothing is registered and the card simply stays hidden.
  if (_network) _network->SetPresenter(this);
  if (closeButton) closeButton->onClick = [this] { CloseAd(); };
  if (card) card->SetActive(false);
}

void LocalAdCard::OnDestroy() {
  // Clears the registration only while it is still this card's, so a presenter registered later is
  // left in place.
  if (_network && _network->presenter() == this) _network->SetPresenter(nullptr);
}

void LocalAdCard::Present(const std::shared_ptr<platform::InterstitialAd>& ad) {
  _ad = ad;
  const auto& extras = ad->shownRequest().extras;
  // Only an "npa" extra equal to "1" gives the non-personalised label; a missing key or another
  // value reads as personalised.
  const auto npa = extras.find("npa");
  if (personalisationLabel)
    personalisationLabel->text = npa != extras.end() && npa->second == "1" ? "Non-personalized ad" : "Personalized ad";
  if (closeButton) closeButton->gameObject().SetActive(false);
  if (card) card->SetActive(true);
  StartSequence(RevealCloseButton());
}

void LocalAdCard::CloseAd() {
  if (!_ad) return;
  if (card) card->SetActive(false);
  // The member is emptied before Dismiss, so presenting() is already false during that call and a
  // repeated CloseAd returns at its first check.
  auto ad = std::move(_ad);
  _ad.reset();
  ad->Dismiss();
}

platform::Sequence LocalAdCard::RevealCloseButton() {
  co_await platform::WaitSeconds{closeButtonDelay};
  if (_ad && closeButton) closeButton->gameObject().SetActive(true);
}

}  // namespace Engine::Ad
