// Dashboard.cpp: the figures as HTML with SVG plots drawn here (no script, nothing fetched).
#include "Dashboard.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tserver {

namespace {

// Days are numbers of the form yyyymmdd. This eight-digit text is the key in the JSON, in the
// chart's data attributes and in the quick links.
std::string DayText(int32_t day) { return fmt::format("{:08d}", day); }
// Splits the number by division: 20240307 gives 2024, then 202403 % 100 = 3, then 7, so
// "2024-03-07". A date input needs its value in this form.
std::string DayIso(int32_t day) { return fmt::format("{:04d}-{:02d}-{:02d}", day / 10000, day / 100 % 100, day % 100); }
// The month is turned into an index with + 11 and % 12, so 3 gives 14 % 12 = 2, "Mar". The
// remainder also keeps a month of 0 or above 12 inside the table.
std::string DayShort(int32_t day) {
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return fmt::format("{} {}", day % 100, kMonths[(day / 100 % 100 + 11) % 12]);
}

// The game's level types in their menu order, with their labels; others follow by id.
const std::vector<std::pair<std::string, std::string>>& KnownTypes() {
  // The order of the entries matters: TypeOrder returns the position in this list, and so it
  // decides the order of rows and bars on the page and of the types in the JSON.
  static const std::vector<std::pair<std::string, std::string>> types{
      {"tut8", "Tutorial"},  {"n12", "12 colors"},      {"n15", "15 colors"},      {"n18", "18 colors"},
      {"t12", "12 colors time"}, {"t15", "15 colors time"}, {"t18", "18 colors time"}};
  return types;
}
// An id that is not in the table is its own label, so the result may be text from the report. It
// comes back unescaped, and callers pass it through Html when they write it.
std::string TypeLabel(const std::string& id) {
  for (const auto& [k, v] : KnownTypes())
    if (k == id) return v;
  return id;
}
// Unknown ids get 100, which must stay above the last index of the table for them to sort behind
// the known types.
int TypeOrder(const std::string& id) {
  int i = 0;
  for (const auto& [k, v] : KnownTypes()) {
    if (k == id) return i;
    ++i;
  }
  return 100;
}
// Sorts by position and then by id, so unknown types, which share the position 100, still have a
// fixed order: x9, t12, a1, n12 become n12, t12, a1, x9.
std::vector<std::string> SortedTypes(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
    return std::make_pair(TypeOrder(a), a) < std::make_pair(TypeOrder(b), b);
  });
  return ids;
}

// The sign is taken off first so that it does not count as a digit when the groups are formed.
std::string Num(int64_t v) {
  std::string s = std::to_string(v < 0 ? -v : v), out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A space goes in where the digits left are a multiple of three: in 1234567 that is before
    // index 1 (six left) and index 4 (three left). The test on `i` keeps one from leading a number
    // such as 123.
    if (i && (s.size() - i) % 3 == 0) out += "\u2009";  // thin space between thousands
    out += s[i];
  }
  return v < 0 ? "-" + out : out;
}
// Takes a share from 0 to 1, not a number already in percent.
std::string Pct(double v) { return fmt::format("{:.0f}%", v * 100); }
// From a minute up the format changes to minutes and seconds, the seconds padded to four
// characters: 65000 ms gives "1:05.0".
std::string Seconds(double ms) {
  const double s = ms / 1000;
  if (s < 60) return fmt::format("{:.1f} s", s);
  return fmt::format("{}:{:04.1f}", static_cast<int>(s / 60), std::fmod(s, 60.0));
}

// A round step for an axis up to `max` with about `ticks` lines.
double NiceStep(double max, int ticks) {
  // The logarithm below needs a positive number; a chart with nothing but zeros gets a step of 1.
  if (max <= 0) return 1;
  // `mag` is the power of ten at or below the raw step. For a maximum of 870 and 4 ticks, raw is
  // 217.5 and mag 100; 100 and 200 are too small, so the step is 250.
  const double raw = max / ticks;
  const double mag = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * mag) return std::max(m * mag, 1e-9);
  // Reached when floating-point rounding leaves the raw step just above ten times `mag`.
  return 10 * mag;
}

// The bars and their legends both read these constants, so a colour changed here stays the same in
// both.
const char* kStarted = "#8d99ae";
const char* kWon = "#2a9d8f";
const char* kLost = "#e76f51";
const char* kGrid = "#e9ecef";
// Indexed by the parts of AttemptsChart: the wins at attempts one to four, then the losses. A
// larger kMaxAttempts needs more colours here, and the legend of the attempts card names the
// entries one by one.
const std::array<const char*, 5> kAttemptColors{"#1b7f74", "#2a9d8f", "#7cc4b8", "#bfe3dc", "#e76f51"};

// One SVG of a fixed view box that scales with its card.
class Svg {
 public:
  // The opening tag is written at once, so whatever a chart adds to out() lands inside it.
  // Coordinates are in view box units, and the style sheet stretches the picture to its card's
  // width.
  Svg(const std::string& chart, int w, int h) : _w(w), _h(h) {
    _o << fmt::format(R"(<svg class="chart" data-chart="{}" viewBox="0 0 {} {}" role="img" preserveAspectRatio="xMidYMid meet">)",
                      Html(chart), w, h);
  }
  std::ostringstream& out() { return _o; }
  // Call it once, after all drawing: it appends the closing tag to the same stream, so a second
  // call would add a second one.
  std::string Done() {
    _o << "</svg>";
    return _o.str();
  }
  int w() const { return _w; }
  int h() const { return _h; }

  // A value axis on the left from 0 to a round top above `max`; returns the top.
  double YAxis(double max, int left, int top, int bottom, bool percent = false) {
    // Percent axes ignore `max` and have lines at 0, 25, 50, 75 and 100%, so win rates are drawn
    // on the same scale whatever their values.
    const double step = percent ? 0.25 : NiceStep(max, 4);
    // Rounds up to a whole number of steps: 870 with a step of 250 gives 1000. The lower bound of
    // one step keeps the top above zero when all values are 0, because the callers divide by it.
    const double axisTop = percent ? 1.0 : std::max(step, std::ceil(max / step) * step);
    // The half step of slack keeps the top line when repeated addition ends slightly above
    // `axisTop`.
    for (double v = 0; v <= axisTop + step / 2; v += step) {
      // In SVG y grows downwards, so a value's height is subtracted from the bottom edge; the
      // charts place their own points in the same way.
      const double y = bottom - (bottom - top) * v / axisTop;
      _o << fmt::format(R"(<line x1="{}" x2="{}" y1="{:.1f}" y2="{:.1f}" stroke="{}"/>)", left, _w - 12, y, y, kGrid);
      _o << fmt::format(R"(<text x="{}" y="{:.1f}" text-anchor="end" class="tick">{}</text>)", left - 6, y + 4,
                        percent ? Pct(v) : (step < 1 ? fmt::format("{:.1f}", v) : Num(static_cast<int64_t>(std::llround(v)))));
    }
    return axisTop;
  }

 private:
  int _w, _h;
  std::ostringstream _o;
};

// Takes pairs of name and CSS colour. The name is escaped here, while the colour goes into the
// style attribute as it is.
void Legend(std::ostringstream& o, const std::vector<std::pair<std::string, std::string>>& items) {
  o << R"(<div class="legend">)";
  for (const auto& [name, color] : items)
    o << fmt::format(R"(<span><i style="background:{}"></i>{}</span>)", color, Html(name));
  o << "</div>";
}

// `values` runs parallel to the days or keys given to the chart and must be at least as long,
// because the charts index it without a check. The colour is written into the markup as it is.
struct Series {
  std::string name, color;
  std::vector<double> values;
};

// Days along x; each series a line over a light area.
std::string DaysChart(const std::string& chart, const std::vector<int32_t>& days, const std::vector<Series>& series) {
  Svg svg(chart, 1000, 260);
  const int left = 56, top = 14, bottom = 226, right = svg.w() - 32;  // room for the last date
  double max = 0;
  for (const auto& s : series)
    for (double v : s.values) max = std::max(max, v);
  const double axisTop = svg.YAxis(max, left, top, bottom);
  const size_t n = days.size();
  // A single day stands in the middle, since the spacing would divide by n - 1 = 0. With no days
  // at all the index n - 1 used below wraps round, but this branch does not look at it.
  auto X = [&](size_t i) { return n <= 1 ? (left + right) / 2.0 : left + (right - left) * static_cast<double>(i) / (n - 1); };
  auto Y = [&](double v) { return bottom - (bottom - top) * v / axisTop; };
  auto& o = svg.out();
  // Rounds n / 10 up so that at most ten dates are written: 365 days give a step of 37 and labels
  // at 0, 37 and so on to 333.
  const size_t every = std::max<size_t>(1, (n + 9) / 10);
  for (size_t i = 0; i < n; i += every)
    o << fmt::format(R"(<text x="{:.1f}" y="{}" text-anchor="middle" class="tick">{}</text>)", X(i), bottom + 20, DayShort(days[i]));
  for (const auto& s : series) {
    // Two paths over the same points: the line starts at the first value, while the area starts on
    // the axis below it and comes back down to the axis after the last value.
    std::string line, area = fmt::format("M{:.1f},{} ", X(0), bottom);
    for (size_t i = 0; i < n; ++i) {
      line += fmt::format("{}{:.1f},{:.1f} ", i ? "L" : "M", X(i), Y(s.values[i]));
      area += fmt::format("L{:.1f},{:.1f} ", X(i), Y(s.values[i]));
    }
    area += fmt::format("L{:.1f},{} Z", X(n - 1), bottom);
    o << fmt::format(R"(<path d="{}" fill="{}" fill-opacity="0.10"/>)", area, s.color);
    o << fmt::format(R"(<path d="{}" fill="none" stroke="{}" stroke-width="2.5" stroke-linejoin="round"/>)", line, s.color);
    // Each value also gets a dot, whose title is the browser's tooltip and whose data attributes
    // hold the day and the ungrouped number. Beyond 60 days the dots shrink so that they do not
    // hide the line.
    for (size_t i = 0; i < n; ++i)
      o << fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="{}" fill="{}" data-series="{}" data-key="{}" data-value="{}"><title>{}: {} {}</title></circle>)",
                       X(i), Y(s.values[i]), n > 60 ? 1.5 : 3.5, s.color, Html(s.name), DayText(days[i]),
                       static_cast<int64_t>(s.values[i]), DayIso(days[i]), Num(static_cast<int64_t>(s.values[i])), Html(s.name));
  }
  return svg.Done();
}

// Categories along x, a group of bars per category.
std::string GroupedBars(const std::string& chart, const std::vector<std::string>& keys,
                        const std::vector<std::string>& labels, const std::vector<Series>& series, bool percent,
                        int width = 560) {
  Svg svg(chart, width, 250);
  const int left = 48, top = 14, bottom = 212, right = svg.w() - 12;
  double max = 0;
  for (const auto& s : series)
    for (double v : s.values) max = std::max(max, v);
  const double axisTop = svg.YAxis(max, left, top, bottom, percent);
  auto& o = svg.out();
  // The lower bound of 1 avoids a division by zero when there are no keys.
  const double group = (right - left) / std::max<double>(1, keys.size());
  // The bars share 80% of a group, up to 40 units each. At the default width, seven types with
  // three series give groups of 71.4 units and bars of about 19.
  const double bar = std::min(40.0, group * 0.8 / std::max<size_t>(1, series.size()));
  for (size_t k = 0; k < keys.size(); ++k) {
    // Centres the group's bars: what they leave free of the group is split evenly on both sides.
    const double x0 = left + group * k + (group - bar * series.size()) / 2;
    // Long labels ("12 colors time") go on two lines under their group.
    const std::string& label = labels[k];
    // Looks for a space from just before the middle. "12 colors time" has 14 characters, so the
    // search starts at index 5 and finds the space at 9, which gives "12 colors" and "time".
    const size_t space = label.size() > 10 ? label.find(' ', label.size() / 2 - 2) : std::string::npos;
    // A label without a suitable space, or with a group wide enough for it, stays on one line. The
    // other branch can therefore rely on `space` being a valid index.
    if (space == std::string::npos || group > 110)
      o << fmt::format(R"(<text x="{:.1f}" y="{}" text-anchor="middle" class="label">{}</text>)", left + group * (k + 0.5),
                       bottom + 20, Html(label));
    else
      o << fmt::format(R"(<text x="{0:.1f}" y="{1}" text-anchor="middle" class="label"><tspan x="{0:.1f}">{2}</tspan><tspan x="{0:.1f}" dy="15">{3}</tspan></text>)",
                       left + group * (k + 0.5), bottom + 18, Html(label.substr(0, space)), Html(label.substr(space + 1)));
    for (size_t s = 0; s < series.size(); ++s) {
      const double v = series[s].values[k];
      const double hgt = (bottom - top) * v / axisTop;
      const std::string shown = percent ? Pct(v) : Num(static_cast<int64_t>(v));
      // The offset of 1 and the width less 2 leave a gap of two units between neighbouring bars.
      // `data-value` keeps more digits than the tooltip for shares, and plain digits without thin
      // spaces for counts.
      o << fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" rx="3" fill="{}" data-series="{}" data-key="{}" data-value="{}"><title>{} — {}: {}</title></rect>)",
                       x0 + bar * s + 1, bottom - hgt, bar - 2, hgt, series[s].color, Html(series[s].name), Html(keys[k]),
                       percent ? fmt::format("{:.4f}", v) : std::to_string(static_cast<int64_t>(v)), Html(labels[k]),
                       Html(series[s].name), shown);
      // Numbers over the bars are left out where they would run into each other: seven types with
      // three series make 21 bars and keep them, nine types make 27 and do not.
      if (hgt > 0 && bar >= 14 && keys.size() * series.size() <= 24)
        o << fmt::format(R"(<text x="{:.1f}" y="{:.1f}" text-anchor="middle" class="value">{}</text>)", x0 + bar * (s + 0.5),
                         bottom - hgt - 4, shown);
    }
  }
  return svg.Done();
}

// One row per type: the wins by attempt and the losses, as parts of the whole.
std::string AttemptsChart(const std::vector<std::string>& types, const std::map<std::string, TypeCounts>& sums) {
  const int rowH = 32, left = 112, right = 560 - 48;
  // Room for at least one row, so that the message for an empty list still fits.
  Svg svg("attempts", 560, 20 + rowH * static_cast<int>(std::max<size_t>(1, types.size())));
  auto& o = svg.out();
  int row = 0;
  for (const auto& id : types) {
    // at() throws for a type without sums, so `types` must come from the keys of `sums`.
    const TypeCounts& t = sums.at(id);
    // One slot for each winning attempt and a last one for the losses, in the order of
    // kAttemptColors.
    std::array<int64_t, kMaxAttempts + 1> parts{};
    for (int i = 0; i < kMaxAttempts; ++i) parts[i] = t.wonIn[i];
    parts[kMaxAttempts] = t.lost;
    int64_t total = 0;
    for (auto p : parts) total += p;
    const double y = 12 + rowH * row;
    o << fmt::format(R"(<text x="{}" y="{:.1f}" text-anchor="end" class="label">{}</text>)", left - 10, y + 17, Html(TypeLabel(id)));
    double x = left;
    for (size_t i = 0; i < parts.size(); ++i) {
      // The full row is 400 units wide, so 3 of 12 puzzles take 100. A type with nothing finished
      // has a total of 0 and gets empty parts instead of a division by zero.
      const double w = total ? (right - left) * static_cast<double>(parts[i]) / total : 0;
      const std::string what = i < kMaxAttempts ? fmt::format("won at attempt {}", i + 1) : "lost";
      o << fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="24" fill="{}" data-series="{}" data-key="{}" data-value="{}"><title>{}: {} {} ({})</title></rect>)",
                       x, y, w, kAttemptColors[i], i < kMaxAttempts ? fmt::format("a{}", i + 1) : "lost", Html(id), parts[i],
                       Html(TypeLabel(id)), Num(parts[i]), what, total ? Pct(static_cast<double>(parts[i]) / total) : "0%");
      // A part needs more than 34 of the 400 units, 8.5%, to hold its percentage. This also means
      // that `total` is not zero here. The two pale colours in the middle take dark text.
      if (w > 34)
        o << fmt::format(R"(<text x="{:.1f}" y="{:.1f}" text-anchor="middle" class="inbar{}">{}</text>)", x + w / 2, y + 16,
                         i == 0 || i == 1 || i == 4 ? "" : " dark", Pct(static_cast<double>(parts[i]) / total));
      // Each part starts where the one before it ended, so together they fill the row.
      x += w;
    }
    o << fmt::format(R"(<text x="{}" y="{:.1f}" class="tick">{}</text>)", right + 8, y + 17, Num(total));
    ++row;
  }
  if (types.empty()) o << R"(<text x="280" y="30" text-anchor="middle" class="tick">no puzzles finished in these days</text>)";
  return svg.Done();
}

// The time-to-solve buckets of the wins: a row per type, a cell per bucket, darker for more.
std::string TimeChart(const std::vector<std::string>& types, const std::map<std::string, TypeCounts>& sums) {
  std::vector<std::string> labels;
  for (size_t b = 0; b < kTimeBuckets; ++b) {
    // The bucket after the last bound holds the slower wins and is labelled with ">". Bounds under
    // two minutes are shown in seconds and the others in whole minutes, so 90 would read "90s" and
    // 300 "5m".
    if (b == kTimeBucketSeconds.size()) labels.push_back(fmt::format(">{}m", kTimeBucketSeconds.back() / 60));
    else if (kTimeBucketSeconds[b] < 120) labels.push_back(fmt::format("{}s", kTimeBucketSeconds[b]));
    else labels.push_back(fmt::format("{}m", kTimeBucketSeconds[b] / 60));
  }
  // Types without a timed win are left out, which also keeps `timeCount` above zero for the shares
  // below.
  std::vector<std::string> rows;
  for (const auto& id : types)
    if (sums.at(id).timeCount) rows.push_back(id);
  const int left = 112, top = 24, cellH = 26, w = 560;
  const double cellW = (w - left - 8) / static_cast<double>(kTimeBuckets);
  Svg svg("time", w, top + cellH * static_cast<int>(std::max<size_t>(1, rows.size())) + 8);
  auto& o = svg.out();
  for (size_t b = 0; b < kTimeBuckets; ++b)
    o << fmt::format(R"(<text x="{:.1f}" y="{}" text-anchor="middle" class="tick">{}{}</text>)", left + cellW * (b + 0.5), top - 8,
                     b < kTimeBucketSeconds.size() ? "≤" : "", labels[b]);
  for (size_t r = 0; r < rows.size(); ++r) {
    const TypeCounts& t = sums.at(rows[r]);
    const double y = top + cellH * r;
    o << fmt::format(R"(<text x="{}" y="{:.1f}" text-anchor="end" class="label">{}</text>)", left - 10, y + 17, Html(TypeLabel(rows[r])));
    for (size_t b = 0; b < kTimeBuckets; ++b) {
      const double share = static_cast<double>(t.timeBuckets[b]) / t.timeCount;
      // From the card's white to the won colour: a share of a half or more is the full colour.
      const double k = std::min(1.0, share * 2);
      // Blends each channel between the two end colours by k. A share of 0.25 gives k = 0.5 and so
      // rgb(134,187,181); from 0.5 up it is rgb(27,127,116), the colour of a win at the first
      // attempt.
      const int red = static_cast<int>(241 + (27 - 241) * k), green = static_cast<int>(248 + (127 - 248) * k),
                blue = static_cast<int>(247 + (116 - 247) * k);
      // The raw string needs its own delimiter because the fill value contains a closing
      // parenthesis followed by a quote, which would end a plain one.
      o << fmt::format(R"svg(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{}" fill="rgb({},{},{})" stroke="#fff" stroke-width="2" data-series="{}" data-key="{}" data-value="{:.4f}"><title>{}: {} of {} wins {}{} ({})</title></rect>)svg",
                       left + cellW * b, y, cellW, cellH, red, green, blue, Html(labels[b]), Html(rows[r]), share,
                       Html(TypeLabel(rows[r])), Num(t.timeBuckets[b]), Num(t.timeCount),
                       b < kTimeBucketSeconds.size() ? "within " : "", labels[b], Pct(share));
      // Cells under 1% stay without text. The text turns white once k passes 0.55, a share of
      // 27.5%, where the cell is dark enough for it.
      if (share >= 0.01)
        o << fmt::format(R"(<text x="{:.1f}" y="{:.1f}" text-anchor="middle" class="{}">{}</text>)", left + cellW * (b + 0.5), y + 17,
                         k > 0.55 ? "inbar" : "value", Pct(share));
    }
  }
  if (rows.empty()) o << R"(<text x="280" y="40" text-anchor="middle" class="tick">no timed wins in these days</text>)";
  return svg.Done();
}

// Escapes the title alone: `note` and `body` are inserted as markup, so text from the report must
// have gone through Html before it gets here.
void Card(std::ostringstream& o, const std::string& title, const std::string& note, const std::string& body) {
  o << R"(<section class="card"><h2>)" << Html(title) << "</h2>";
  if (!note.empty()) o << R"(<p class="note">)" << note << "</p>";
  o << body << "</section>";
}

}  // namespace

// Replaces the characters that have a meaning in element text or in quoted attributes; other bytes
// pass unchanged, so UTF-8 text stays whole. Apply it once per text, as a second pass would turn
// "&lt;" into "&amp;lt;".
std::string Html(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Walks the calendar and the report's days side by side with one iterator, so `report.days` must
// be in ascending order. Days without data appear with zero sessions and no types, and a `from`
// after `to` gives an empty list.
std::string DaysJson(const Report& report, int32_t from, int32_t to) {
  // The ordered variant keeps keys as they were inserted; the plain json type would sort them by
  // name and lose the menu order of the types.
  nlohmann::ordered_json days = nlohmann::ordered_json::array();
  auto it = report.days.begin();
  // Days step through AddDays because they are calendar numbers: adding 1 to 20240331 would give
  // 20240332.
  for (int32_t day = from; day <= to; day = AddDays(day, 1)) {
    nlohmann::ordered_json d;
    d["day"] = DayText(day);
    d["sessions"] = 0;
    d["types"] = nlohmann::ordered_json::object();
    while (it != report.days.end() && it->day < day) ++it;
    if (it != report.days.end() && it->day == day) {
      d["sessions"] = it->totals.sessions;
      // The ids are collected and sorted first because the order of insertion becomes the order in
      // the output.
      for (const auto& id : [&] {
             std::vector<std::string> ids;
             for (const auto& [k, v] : it->types) ids.push_back(k);
             return SortedTypes(ids);
           }()) {
        const TypeCounts& t = it->types.at(id);
        d["types"][id] = {{"started", t.started}, {"won", t.won}, {"lost", t.lost}};
      }
    }
    days.push_back(std::move(d));
  }
  return nlohmann::ordered_json{{"days", days}}.dump();
}

namespace {
// Shared by the dashboard and the sign-in page. The class names are the ones the chart functions
// write, so rename them in both places. The text is streamed rather than passed to fmt, so its
// braces are not doubled.
const char* kStyle = R"(
:root { color-scheme: light; --ink: #2b2d42; --muted: #6c757d; --ground: #f4f3ef; --card: #fff; --line: #e9ecef; --accent: #2a9d8f; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--ground); color: var(--ink); font: 15px/1.45 "DejaVu Sans", system-ui, -apple-system, "Segoe UI", sans-serif; }
header { background: #23313f; color: #fff; padding: 18px 28px; display: flex; flex-wrap: wrap; gap: 14px 28px; align-items: center; justify-content: space-between; }
header h1 { margin: 0; font-size: 21px; letter-spacing: .2px; font-weight: 700; }
header h1 span { color: #9fd8cf; font-weight: 400; }
form.range { display: flex; flex-wrap: wrap; align-items: center; gap: 8px; margin: 0; }
form.range input { font: inherit; padding: 5px 8px; border-radius: 6px; border: 1px solid #51606e; background: #33424f; color: #fff; }
form.range button, .quick a, .signout button { font: inherit; padding: 5px 12px; border-radius: 6px; border: 0; background: var(--accent); color: #fff; cursor: pointer; text-decoration: none; }
.quick { display: flex; gap: 6px; }
.quick a { background: #3a4a58; }
.quick a.on { background: #9fd8cf; color: #1d2a35; }
.signout button { background: transparent; border: 1px solid #51606e; }
main { max-width: 1240px; margin: 0 auto; padding: 22px 22px 40px; display: grid; grid-template-columns: repeat(2, minmax(0, 1fr)); gap: 18px; }
.tiles { grid-column: 1 / -1; display: grid; grid-template-columns: repeat(6, minmax(0, 1fr)); gap: 14px; }
.tile { background: var(--card); border-radius: 12px; padding: 14px 16px; box-shadow: 0 1px 2px rgba(0,0,0,.06), 0 4px 14px rgba(0,0,0,.04); }
.tile b { display: block; font-size: 26px; font-weight: 700; letter-spacing: -.3px; }
.tile span { color: var(--muted); font-size: 13px; }
.card { background: var(--card); border-radius: 12px; padding: 16px 18px 12px; box-shadow: 0 1px 2px rgba(0,0,0,.06), 0 4px 14px rgba(0,0,0,.04); min-width: 0; }
.card.wide { grid-column: 1 / -1; }
.card h2 { margin: 0 0 2px; font-size: 16px; }
.note { margin: 0 0 8px; color: var(--muted); font-size: 13px; }
.chart { width: 100%; height: auto; display: block; }
.chart text { font-family: "DejaVu Sans", system-ui, sans-serif; }
.tick { font-size: 12px; fill: #6c757d; }
.label { font-size: 13px; fill: #2b2d42; }
.value { font-size: 11px; fill: #495057; }
.inbar { font-size: 12px; fill: #fff; font-weight: 700; }
.inbar.dark { fill: #1d3b36; }
.legend { display: flex; flex-wrap: wrap; gap: 6px 16px; font-size: 13px; color: var(--muted); margin: 2px 0 6px; }
.legend i { display: inline-block; width: 11px; height: 11px; border-radius: 3px; margin-right: 6px; vertical-align: -1px; }
table { width: 100%; border-collapse: collapse; font-size: 13px; }
th, td { text-align: left; padding: 5px 8px; border-bottom: 1px solid var(--line); }
th { color: var(--muted); font-weight: 600; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
.empty { grid-column: 1 / -1; text-align: center; color: var(--muted); padding: 50px 0; }
footer { text-align: center; color: var(--muted); font-size: 12px; padding-bottom: 26px; }
@media (max-width: 900px) { main { grid-template-columns: 1fr; } .tiles { grid-template-columns: repeat(3, 1fr); } }
)";
}  // namespace

// Builds the page from top to bottom into one stream. Every day in the report goes into the sums
// without a check against `from` and `to`, so the report must already be limited to that range.
std::string DashboardHtml(const Report& report, int32_t from, int32_t to, int32_t today, const std::string& storage) {
  std::ostringstream o;
  // The sums over the range.
  DayTotals total;
  std::map<std::string, TypeCounts> sums;
  for (const auto& d : report.days) {
    total.Add(d.totals);
    for (const auto& [id, t] : d.types) sums[id].Add(t);
  }
  std::vector<std::string> ids;
  for (const auto& [id, t] : sums) ids.push_back(id);
  ids = SortedTypes(ids);
  TypeCounts all;
  for (const auto& [id, t] : sums) all.Add(t);
  // The puzzles that ended, won or lost, are the base of the win rate; those started and left open
  // do not count.
  const int64_t finished = all.won + all.lost;

  o << "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
       "initial-scale=1\"><title>Tintorix statistics</title><style>"
    << kStyle << "</style></head><body>";
  o << "<header><h1>Tintorix <span>statistics</span></h1>";
  // The browser submits these fields as yyyy-mm-dd, while the quick links below send eight digits,
  // so the handler of this address has to read both forms.
  o << fmt::format(R"(<form class="range" method="get" action="/dashboard"><label>From <input type="date" name="from" value="{}"></label>)"
                   R"(<label>to <input type="date" name="to" value="{}"></label><button>Show</button></form>)",
                   DayIso(from), DayIso(to));
  o << R"(<nav class="quick">)";
  for (const auto& [label, n] : std::vector<std::pair<std::string, int>>{{"7 days", 7}, {"30 days", 30}, {"90 days", 90}, {"1 year", 365}}) {
    // Both ends belong to the range, hence n - 1: seven days up to 20240310 start at 20240304. The
    // link is marked as current when it matches the range shown exactly.
    const int32_t f = AddDays(today, -(n - 1));
    o << fmt::format(R"(<a href="/dashboard?from={}&amp;to={}"{}>{}</a>)", DayText(f), DayText(today),
                     f == from && to == today ? R"( class="on")" : "", label);
  }
  o << R"(</nav><form class="signout" method="post" action="/dashboard/sign-out"><button>Sign out</button></form></header><main>)";

  // Counts both ends, so a range of a single day gives 1.
  const int nDays = DaysBetween(from, to) + 1;
  o << R"(<div class="tiles">)";
  // Writes its arguments without escaping; the calls below pass literals and formatted numbers.
  const auto tile = [&](const std::string& id, const std::string& value, const std::string& what) {
    o << fmt::format(R"(<div class="tile" data-tile="{}"><b>{}</b><span>{}</span></div>)", id, value, what);
  };
  tile("sessions", Num(total.sessions), "sessions");
  // The total adds up the daily counts, so someone who plays on two days counts twice. The average
  // is a whole-number division: 20 over 7 days shows 2.
  tile("players", Num(total.players), fmt::format("player-days ({} a day)", Num(nDays ? total.players / nDays : 0)));
  tile("new", Num(total.newPlayers), "new players");
  tile("started", Num(all.started), "puzzles started");
  tile("won", Num(all.won), "puzzles won");
  tile("winrate", finished ? Pct(static_cast<double>(all.won) / finished) : "–", "win rate");
  o << "</div>";

  // Players per day, every day of the range.
  std::vector<int32_t> days;
  // The loop below fills these by position: players, sessions, new players. The legend repeats the
  // colours as literals, so change them in both places.
  std::vector<Series> daily{{"players", "#3d5a80", {}}, {"sessions", "#98c1d9", {}}, {"new players", "#e9c46a", {}}};
  {
    // The same side-by-side walk as in DaysJson. Days without data add zeros, which keeps the
    // three series as long as `days`, as DaysChart needs.
    auto it = report.days.begin();
    for (int32_t d = from; d <= to; d = AddDays(d, 1)) {
      days.push_back(d);
      while (it != report.days.end() && it->day < d) ++it;
      const bool has = it != report.days.end() && it->day == d;
      daily[0].values.push_back(has ? static_cast<double>(it->totals.players) : 0);
      daily[1].values.push_back(has ? static_cast<double>(it->totals.sessions) : 0);
      daily[2].values.push_back(has ? static_cast<double>(it->totals.newPlayers) : 0);
    }
  }
  {
    std::ostringstream b;
    Legend(b, {{"players (first session of their day)", "#3d5a80"}, {"sessions", "#98c1d9"}, {"new players", "#e9c46a"}});
    b << DaysChart("players", days, daily);
    // Written out by hand because Card has no way to add the "wide" class that spans both columns.
    o << R"(<section class="card wide">)";
    o << "<h2>Players per day</h2>" << b.str() << "</section>";
  }

  // With no types the puzzle cards are skipped, while the cards for versions and events still
  // follow.
  if (ids.empty()) {
    o << R"(<p class="empty">No puzzle was played in these days.</p>)";
  } else {
    // Labels and series values are filled in the order of `ids`, because GroupedBars matches them
    // by index.
    std::vector<std::string> labels;
    for (const auto& id : ids) labels.push_back(TypeLabel(id));
    std::vector<Series> counts{{"started", kStarted, {}}, {"won", kWon, {}}, {"lost", kLost, {}}};
    std::vector<Series> rate{{"win rate", kWon, {}}};
    for (const auto& id : ids) {
      const TypeCounts& t = sums[id];
      counts[0].values.push_back(static_cast<double>(t.started));
      counts[1].values.push_back(static_cast<double>(t.won));
      counts[2].values.push_back(static_cast<double>(t.lost));
      // A type with nothing finished gets 0, since the division would have no base.
      rate[0].values.push_back(t.won + t.lost ? static_cast<double>(t.won) / (t.won + t.lost) : 0);
    }
    std::ostringstream b;
    Legend(b, {{"started", kStarted}, {"won", kWon}, {"lost", kLost}});
    b << GroupedBars("types", ids, labels, counts, false);
    Card(o, "Puzzles by level type", "", b.str());
    Card(o, "Win rate by level type", "won of the puzzles finished (won or lost)", GroupedBars("winrate", ids, labels, rate, true));
    std::ostringstream a;
    Legend(a, {{"won at 1st attempt", kAttemptColors[0]}, {"2nd", kAttemptColors[1]}, {"3rd", kAttemptColors[2]},
               {"4th", kAttemptColors[3]}, {"lost", kAttemptColors[4]}});
    a << AttemptsChart(ids, sums);
    Card(o, "Attempts", "how the finished puzzles ended", a.str());
    std::ostringstream t;
    t << "<table><tr><th>Level type</th><th class=\"n\">wins timed</th><th class=\"n\">mean time</th></tr>";
    // The table skips types without timed wins, as TimeChart does, so the mean does not divide by
    // zero.
    for (const auto& id : ids)
      if (sums[id].timeCount)
        t << fmt::format(R"(<tr data-type="{}"><td>{}</td><td class="n">{}</td><td class="n">{}</td></tr>)", Html(id),
                         Html(TypeLabel(id)), Num(sums[id].timeCount),
                         Seconds(static_cast<double>(sums[id].timeSumMs) / sums[id].timeCount));
    t << "</table>";
    Card(o, "Time to solve", "each type's wins by placement time (share of the type's wins)", TimeChart(ids, sums) + t.str());

    // Per puzzle: each type's levels side by side.
    std::map<std::string, std::vector<const PuzzleRow*>> byType;
    // Keeps pointers into `report.puzzles` rather than copies; they hold because the report does
    // not change while the page is built.
    for (const auto& p : report.puzzles) byType[p.type].push_back(&p);
    std::ostringstream pz;
    Legend(pz, {{"win rate (bar)", kWon}, {"mean attempts (dot, right axis 1–4)", "#3d5a80"}});
    // Goes through `ids` and not the map, which would give the types by id instead of in menu
    // order.
    for (const auto& id : ids) {
      auto it = byType.find(id);
      if (it == byType.end()) continue;
      auto rows = it->second;
      // The most played levels of the range, at most 60, in level order.
      if (rows.size() > 60) {
        // Brings the 60 most started levels to the front, cuts off the rest and then restores the
        // level order. A shorter list skips all this and keeps the order the report gave it.
        std::partial_sort(rows.begin(), rows.begin() + 60, rows.end(), [](const PuzzleRow* a, const PuzzleRow* b) {
          return a->counts.started > b->counts.started;
        });
        rows.resize(60);
        std::sort(rows.begin(), rows.end(), [](const PuzzleRow* a, const PuzzleRow* b) { return a->level < b->level; });
      }
      Svg svg("puzzles-" + id, 1000, 116);
      auto& s = svg.out();
      const int left = 130, right = 1000 - 40, top = 10, bottom = 90;
      s << fmt::format(R"(<text x="{}" y="{}" text-anchor="end" class="label">{}</text>)", left - 12, (top + bottom) / 2 + 4,
                       Html(TypeLabel(id)));
      // Lines at 0, 50 and 100%; the middle one is drawn without a label.
      for (double v : {0.0, 0.5, 1.0}) {
        const double y = bottom - (bottom - top) * v;
        s << fmt::format(R"(<line x1="{}" x2="{}" y1="{:.1f}" y2="{:.1f}" stroke="{}"/><text x="{}" y="{:.1f}" text-anchor="end" class="tick">{}</text>)",
                         left, right, y, y, kGrid, left - 2, y + 4, v == 0.5 ? "" : Pct(v));
      }
      // `rows` has at least one entry, because a type enters the map together with its first
      // puzzle. Sixty levels give slots of 13.7 units and bars of about 10; with few levels the
      // bars stop at 26.
      const double slot = (right - left - 8) / static_cast<double>(rows.size());
      const double bw = std::min(26.0, slot * 0.72);
      // At most 15 level numbers are written: 60 levels give a step of 4.
      const size_t every = std::max<size_t>(1, (rows.size() + 14) / 15);
      for (size_t i = 0; i < rows.size(); ++i) {
        const PuzzleCounts& c = rows[i]->counts;
        const int64_t fin = c.won + c.lost;
        const double wr = fin ? static_cast<double>(c.won) / fin : 0;
        // Has its own counter as divisor, separate from the finished puzzles, and is 0 when
        // nothing was counted.
        const double mean = c.attemptsCount ? static_cast<double>(c.attemptsSum) / c.attemptsCount : 0;
        const double x = left + 8 + slot * i + (slot - bw) / 2;
        const double h = (bottom - top) * wr;
        // Red for the hard days, teal for the easy ones.
        const char* color = !fin ? "#ced4da" : wr < 0.4 ? kLost : wr < 0.7 ? "#e9c46a" : kWon;
        // A level that was finished but not once won would have a bar of no height, so it gets 1.5
        // units to stay visible and keep its tooltip.
        s << fmt::format(R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" rx="2" fill="{}" data-series="winrate" data-key="{}_{}" data-value="{:.4f}" data-attempts="{:.3f}" data-finished="{}"><title>{} #{}: {} of {} won ({}), {} started, mean attempts {:.2f}</title></rect>)",
                         x, bottom - h, bw, std::max(h, fin ? 1.5 : 0.0), color, Html(id), rows[i]->level, wr, mean, fin,
                         Html(TypeLabel(id)), rows[i]->level, Num(c.won), Num(fin), Pct(wr), Num(c.started), mean);
        // The dot has its own scale, from 1 attempt at the bottom to kMaxAttempts at the top. With
        // four attempts a mean of 2.5 lies halfway, at 90 - 80 * 1.5 / 3 = 50. A mean of 0 stands
        // for no data and gets no dot.
        if (mean > 0)
          s << fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="3.2" fill="#3d5a80" stroke="#fff" stroke-width="1"/>)", x + bw / 2,
                           bottom - (bottom - top) * (mean - 1) / (kMaxAttempts - 1));
        if (i % every == 0)
          s << fmt::format(R"(<text x="{:.1f}" y="{}" text-anchor="middle" class="tick">#{}</text>)", x + bw / 2, bottom + 16,
                           rows[i]->level);
      }
      pz << svg.Done();
    }
    // The hardest and the easiest of the range, among puzzles finished often enough to tell.
    std::vector<const PuzzleRow*> ranked;
    // The minimum of five finished puzzles keeps chance results out, and it also makes the
    // divisions in the sort and in the table valid.
    for (const auto& p : report.puzzles)
      if (p.counts.won + p.counts.lost >= 5) ranked.push_back(&p);
    // Lowest win rate first; between equal rates the level started more often comes first. The
    // table below takes the first five.
    std::sort(ranked.begin(), ranked.end(), [](const PuzzleRow* a, const PuzzleRow* b) {
      const double ra = static_cast<double>(a->counts.won) / (a->counts.won + a->counts.lost);
      const double rb = static_cast<double>(b->counts.won) / (b->counts.won + b->counts.lost);
      return ra != rb ? ra < rb : a->counts.started > b->counts.started;
    });
    if (!ranked.empty()) {
      pz << "<table><tr><th>Hardest puzzles</th><th class=\"n\">finished</th><th class=\"n\">win rate</th><th class=\"n\">mean "
            "attempts</th></tr>";
      for (size_t i = 0; i < std::min<size_t>(5, ranked.size()); ++i) {
        const PuzzleCounts& c = ranked[i]->counts;
        pz << fmt::format(R"(<tr><td>{} #{}</td><td class="n">{}</td><td class="n">{}</td><td class="n">{:.2f}</td></tr>)",
                          Html(TypeLabel(ranked[i]->type)), ranked[i]->level, Num(c.won + c.lost),
                          Pct(static_cast<double>(c.won) / (c.won + c.lost)),
                          c.attemptsCount ? static_cast<double>(c.attemptsSum) / c.attemptsCount : 0.0);
      }
      pz << "</table>";
    }
    o << R"(<section class="card wide"><h2>Per puzzle</h2><p class="note">each level of the range: which day was too hard, which too easy</p>)"
      << pz.str() << "</section>";
  }

  // App versions and the other events.
  {
    std::ostringstream v;
    if (report.versions.empty()) v << R"(<p class="note">no session reported its version</p>)";
    // Starts at 1 so that the bar widths do not divide by zero if the counts are all 0.
    int64_t max = 1;
    for (const auto& [name, n] : report.versions) max = std::max(max, n);
    // Shows the first eight in the report's order, while `max` above looks at all versions.
    const int rows = static_cast<int>(std::min<size_t>(8, report.versions.size()));
    if (rows) {
      Svg svg("versions", 560, 16 + 30 * rows);
      auto& s = svg.out();
      for (int i = 0; i < rows; ++i) {
        const auto& [name, n] = report.versions[static_cast<size_t>(i)];
        // The largest count gets 330 of the 560 units; the rest holds the name on the left and the
        // number after the bar.
        const double w = (560 - 230.0) * n / max;
        s << fmt::format(R"(<text x="120" y="{}" text-anchor="end" class="label">{}</text><rect x="130" y="{}" width="{:.1f}" height="20" rx="3" fill="#5e81ac" data-series="version" data-key="{}" data-value="{}"><title>{}: {}</title></rect><text x="{:.1f}" y="{}" class="tick">{}</text>)",
                         24 + 30 * i, Html(name), 9 + 30 * i, w, Html(name), n, Html(name), Num(n), 136 + w, 24 + 30 * i, Num(n));
      }
      v << svg.Done();
    }
    Card(o, "App versions", "sessions by the version they reported", v.str());
    std::ostringstream e;
    e << "<table><tr><th>Event</th><th class=\"n\">count</th></tr>";
    // The first twelve names as the report orders them; the note below gives the totals of events
    // and pings for the whole range.
    for (size_t i = 0; i < std::min<size_t>(12, report.eventNames.size()); ++i)
      e << fmt::format(R"(<tr><td>{}</td><td class="n">{}</td></tr>)", Html(report.eventNames[i].first),
                       Num(report.eventNames[i].second));
    e << "</table>";
    Card(o, "Events", fmt::format("{} events, {} pings", Num(total.events), Num(total.pings)), e.str());
  }
  o << "</main><footer>" << DayIso(from) << " to " << DayIso(to) << " · days in UTC · " << Html(storage) << "</footer></body></html>";
  return o.str();
}

// The same page serves the first visit and a refused token; `failed` just adds the message. The
// form posts, so the token travels in the request body and not in the address.
std::string SignInHtml(bool failed) {
  std::ostringstream o;
  o << "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
       "initial-scale=1\"><title>Tintorix statistics: sign in</title><style>"
    << kStyle
    << "main{display:block;max-width:420px;margin:12vh auto}.card h2{margin-bottom:10px} input{width:100%;font:inherit;padding:9px "
       "10px;border:1px solid #ced4da;border-radius:8px;margin:6px 0 12px} button{font:inherit;padding:8px "
       "18px;border:0;border-radius:8px;background:#2a9d8f;color:#fff;cursor:pointer} .bad{color:#c0392b}</style></head><body><main><section "
       "class=\"card\"><h2>Tintorix statistics</h2>";
  if (failed) o << "<p class=\"bad\">That token is not the one this server was started with.</p>";
  o << "<form method=\"post\" action=\"/dashboard/sign-in\"><label>Token<input type=\"password\" name=\"token\" "
       "autocomplete=\"current-password\" autofocus required></label><button>Sign in</button></form></section></main></body></html>";
  return o.str();
}

}  // namespace tserver
