// BuildSettings.h: the build settings in force for this run: the values compiled in, with the
// overrides given at start-up (command-line flags, for testing).
#pragma once

#include <string>

#include "platform/BuildInfo.h"

namespace platform {

// Registered as a runtime service by the application (runtime.Service<BuildSettings>()).
struct BuildSettings {
  std::string TelemetryUrl = build::kTelemetryUrl;  // empty: telemetry off, nothing is sent
  std::string ConsentUrl = build::kConsentUrl;
  std::string GooglePolicyUrl = build::kGooglePolicyUrl;
  std::string PolicyUrl = build::kPolicyUrl;
  std::string MakerOrigin = build::kMakerOrigin;
  std::string ContactEmail = build::kContactEmail;
  std::string GameUrl = build::kGameUrl;
  std::string StoreId = build::kStoreId;
  std::string StoreWebUrl = build::kStoreWebUrl;  // store links where the store app is not there
  std::string AdUnitId = build::kAdUnitId;
  // A page has no store: it asks for a review and shows more games only where these are set.
  bool InPage = build::kInPage;
  std::string WebReviewUrl = build::kWebReviewUrl;
  std::string WebMoreGamesUrl = build::kWebMoreGamesUrl;
};

}  // namespace platform
