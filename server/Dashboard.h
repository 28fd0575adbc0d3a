// Dashboard.h: the maker's view of the figures: the page with its plots (SVG drawn here), the
// sign-in page, and the JSON of /api/days.
#pragma once

#include <cstdint>
#include <string>

#include "Storage.h"

namespace tserver {

// {"days": [{"day": "YYYYMMDD", "sessions": N, "types": {"n12": {"started": N, "won": N,
// "lost": N}, ...}}, ...]}: every day from `from` to `to`, those without figures with zeros.
std::string DaysJson(const Report& report, int32_t from, int32_t to);

// The dashboard of the days `from` to `to`. `today` marks the range choices.
std::string DashboardHtml(const Report& report, int32_t from, int32_t to, int32_t today, const std::string& storage);

std::string SignInHtml(bool failed);

// Text made safe inside HTML and SVG (element content and quoted attributes).
std::string Html(const std::string& text);

}  // namespace tserver
