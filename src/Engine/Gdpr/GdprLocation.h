// GdprLocation.h: the state of the consent-region lookup.
#pragma once

#include <cstdint>

namespace Engine::Gdpr {

enum class GdprLocation : int32_t {
  NONE = 0,
  FETCHING = 1,
  YES = 2,      // consent required
  NO = 3,       // not required
  UNKNOWN = 4,  // the service cannot tell
  ERROR = 5,    // no usable answer
};

}  // namespace Engine::Gdpr
