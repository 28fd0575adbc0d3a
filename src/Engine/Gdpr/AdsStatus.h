// AdsStatus.h: the stored consent decision ("ads_status").
#pragma once

#include <cstdint>

namespace Engine::Gdpr {

enum class AdsStatus : int32_t {
  UNKNOWN = 0,               // nothing decided yet
  NOT_GDPR = 1,              // the region needs no consent; ads may be personalised
  GDPR = 2,                  // consent is required and the player has not chosen yet; no ads
  GDPR_PERSONALIZED = 3,     // the player agreed to personalised ads
  GDPR_NONPERSONALIZED = 4,  // the player chose non-personalised ads
};

}  // namespace Engine::Gdpr
