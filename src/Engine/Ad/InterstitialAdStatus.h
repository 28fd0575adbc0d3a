// InterstitialAdStatus.h: the status of one attempt to show an interstitial.
#pragma once

#include <cstdint>

namespace Engine::Ad {

enum class InterstitialAdStatusEnum : int32_t {
  NONE = 0,
  SHOWING = 1,
  CLOSED = 2,
};

// Created in SHOWING by the ad provider, set to CLOSED on the main loop when the ad has closed;
// the interstitial displayer polls it. Shared (std::shared_ptr) by the two.
struct InterstitialAdStatus {
  InterstitialAdStatusEnum Status = InterstitialAdStatusEnum::NONE;
};

}  // namespace Engine::Ad
