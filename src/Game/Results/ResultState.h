// ResultState.h: where a puzzle's result stands.
#pragma once

#include <cstdint>

namespace Game::Results {

enum class ResultState : int32_t { Started = 0, Finished = 1, Lost = 2 };

}  // namespace Game::Results
