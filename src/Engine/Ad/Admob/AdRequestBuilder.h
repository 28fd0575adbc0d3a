// AdRequestBuilder.h: builds every ad request, non-personalised unless the player allowed it.
#pragma once

#include "platform/AdNetwork.h"

namespace Engine::Gdpr {
class Gdpr;
}

namespace Engine::Ad::Admob {

class AdRequestBuilder {
 public:
  explicit AdRequestBuilder(const Engine::Gdpr::Gdpr& gdpr) : _gdpr(gdpr) {}
  // "npa" = "1" exactly when personalised ads are not allowed; nothing else is added.
  platform::AdRequest Build() const;

 private:
  const Engine::Gdpr::Gdpr& _gdpr;
};

}  // namespace Engine::Ad::Admob
