// Utf8.h: repairing text from outside (a network reply) into well-formed UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Replaces every ill-formed UTF-8 sequence by U+FFFD (the maximal ill-formed prefix counting
// as one), so the result is always valid UTF-8.
std::string ToValidUtf8(std::string_view in);

}  // namespace platform
