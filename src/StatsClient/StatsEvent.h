// StatsEvent.h: one queued telemetry event.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace StatsClient {

// Name and value pairs of an event, in the order they were added; a name appears once.
using StatsParams = std::vector<std::pair<std::string, std::string>>;

struct StatsEvent {
  std::string Name;
  StatsParams Params;
};

}  // namespace StatsClient
