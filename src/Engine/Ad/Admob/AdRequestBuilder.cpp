// AdRequestBuilder.cpp: the non-personalised marker.
#include "Engine/Ad/Admob/AdRequestBuilder.h"

#include "Engine/Gdpr/Gdpr.h"

namespace Engine::Ad::Admob {

// Reads the consent answer at the moment of building, so a change applies to the next request
// built.
platform::AdRequest AdRequestBuilder::Build() const {
  platform::AdRequest::Builder builder;
  if (!_gdpr.CanLoadPersonalizedAd) builder.AddExtra("npa", "1");
  return builder.Build();
}

}  // namespace Engine::Ad::Admob
