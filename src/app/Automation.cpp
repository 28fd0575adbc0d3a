// Automation.cpp: command parsing, the screen dump and the command driver.
#include "app/Automation.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "Game/Results/HistoryCode.h"
#include "Game/Results/HistoryTransfer.h"
#include "Game/Results/ResultsManager.h"
#include "app/CommandSource.h"
#include "platform/DataDirectory.h"
#include "platform/Prefs.h"
#include "platform/Camera.h"
#include "platform/ColorMap.h"
#include "platform/FontMetrics.h"
#include "platform/Log.h"
#include "platform/RichText.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLayout.h"
#include "platform/Ui.h"

namespace app {

namespace {

// Submit loads this into _framesLeft for a tap and for the back key, and AfterFrame counts it
// down, so the "ok" comes after both the press and the release have had their frame.
constexpr int kTapFrames = 2;                 // press frame + release frame
// Both limits are inclusive. ParseCommand's error messages and this pair spell out the same
// figures separately, so a change here needs one there.
constexpr double kMaxWaitSeconds = 86400;     // one day of game time per command
constexpr int64_t kMaxFrames = 10'000'000;

// Splits at runs of blanks, tabs and carriage returns, so "tap 10  20\r" gives "tap", "10" and
// "20", and a line with a CR ending parses like any other. The words are views into `s`, which
// must outlive them.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
    // Trailing separators leave `start` at the end of the text with nothing after it; the test
    // keeps that empty word out, so callers may take front() of any word.
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Takes a word only when all of it is a finite number: "1.5" passes, "1.5s" fails because parsing
// stops before the end, and "inf", "nan" and "1e999" fail too. Callers can therefore compare the
// value with a range without thinking of NaN.
std::optional<double> Number(std::string_view w) {
  double v = 0;
#if defined(__EMSCRIPTEN__)
  // This libc++ has no floating-point from_chars: strtod, held to what from_chars accepts
  // (no sign but '-', no space, no hexadecimal).
  const std::string text(w);
  // strtod by itself would skip leading space and accept a plus sign, so the first character is
  // checked beforehand. The cast matters because isdigit is undefined for a negative char, which a
  // non-ASCII byte can be.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.'))
    return std::nullopt;
  if (text.find_first_of("xX") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
#else
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
#endif
  return v;
}

// The whole word must be used up: "10.5" stops at the point and is refused, as are "+5" and a
// number too large for 64 bits.
std::optional<int64_t> Integer(std::string_view w) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || p != w.data() + w.size()) return std::nullopt;
  return v;
}

// A result with a message and no command. ParseCommand's result for a blank line has no command
// either, which is why Submit asks blank() before it reports an error.
ParsedLine Error(std::string message) { return {std::nullopt, std::move(message)}; }

// The names of the navigation keys; "escape" is the back key, as on a keyboard.
struct KeyName {
  std::string_view name;
  platform::Key key;
};
// Names are matched exactly, case included. "back" and "escape" are missing because ParseCommand
// turns them into KeyBack before it searches here. A new name must be a single word, since the
// command takes one argument, and has to be added to kKeyUsage by hand.
constexpr KeyName kKeyNames[] = {
    {"up", platform::Key::Up},          {"down", platform::Key::Down},     {"left", platform::Key::Left},
    {"right", platform::Key::Right},    {"enter", platform::Key::Enter},   {"tab", platform::Key::Tab},
    {"shift-tab", platform::Key::TabBack}, {"1", platform::Key::Digit1}, {"2", platform::Key::Digit2},
    {"3", platform::Key::Digit3},       {"4", platform::Key::Digit4},      {"5", platform::Key::Digit5},
    {"6", platform::Key::Digit6},       {"7", platform::Key::Digit7},
};
constexpr const char* kKeyUsage = "usage: key back|escape|up|down|left|right|enter|tab|shift-tab|1..7";

// The rest of the line after the command word, trimmed: file names may hold spaces.
std::string_view Rest(std::string_view line, std::string_view word) {
  // `word` must be the line's first word, as ParseCommand passes it; find then meets the command
  // itself and not a later repetition. For "  screenshot my file.png\r" the cut falls at 2 + 10 =
  // 12, and trimming leaves "my file.png" with its inner blank.
  size_t at = line.find(word) + word.size();
  std::string_view r = line.substr(at);
  while (!r.empty() && (r.front() == ' ' || r.front() == '\t')) r.remove_prefix(1);
  while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r')) r.remove_suffix(1);
  return r;
}

}  // namespace

// Works on the text alone and touches no game state; what depends on the running game, such as
// whether a point is on the screen or an object exists, is left to Submit. Commands with a fixed
// number of arguments read the split words, those ending in free text use Rest.
ParsedLine ParseCommand(std::string_view line) {
  auto w = Words(line);
  // An empty result means there is nothing to do. The mark counts only at the start of the first
  // word, so "#note" is a remark, while a "#" later in the line belongs to the argument.
  if (w.empty() || w[0].front() == '#') return {};
  std::string_view name = w[0];
  Command c;
  // Counts the arguments without the command word: "tap 5 9" is three words and satisfies
  // arity(2).
  auto arity = [&](size_t n) { return w.size() == n + 1; };
  if (name == "wait") {
    if (!arity(1)) return Error("usage: wait SECONDS");
    auto s = Number(w[1]);
    if (!s || *s < 0 || *s > kMaxWaitSeconds) return Error("wait needs seconds from 0 to 86400");
    c.kind = Command::Kind::Wait;
    c.seconds = *s;
  } else if (name == "frames") {
    if (!arity(1)) return Error("usage: frames N");
    auto n = Integer(w[1]);
    if (!n || *n < 0 || *n > kMaxFrames) return Error("frames needs a whole number from 0 to 10000000");
    c.kind = Command::Kind::Frames;
    c.frames = *n;
  } else if (name == "tap") {
    if (!arity(2)) return Error("usage: tap X Y");
    auto x = Number(w[1]), y = Number(w[2]);
    // A point is kept as floats: a number beyond their range would become infinite.
    auto fits = [](std::optional<double> v) { return v && std::abs(*v) <= std::numeric_limits<float>::max(); };
    // `fits` also refuses a word that was no number, so both values can be dereferenced below. The
    // test has to come before the casts, since converting a double outside float's range is
    // undefined.
    if (!fits(x) || !fits(y)) return Error("tap needs two numbers (screen pixels)");
    c.kind = Command::Kind::Tap;
    c.point = {static_cast<float>(*x), static_cast<float>(*y)};
  } else if (name == "tap-object") {
    // The rest of the line: object names may hold blanks ("Board/Slot 3").
    std::string_view path = Rest(line, name);
    if (path.empty()) return Error("usage: tap-object PATH");
    c.kind = Command::Kind::TapObject;
    c.argument = std::string(path);
  } else if (name == "key") {
    if (!arity(1)) return Error(kKeyUsage);
    if (w[1] == "back" || w[1] == "escape") {
      c.kind = Command::Kind::KeyBack;
    } else {
      const auto* k = std::find_if(std::begin(kKeyNames), std::end(kKeyNames), [&](const KeyName& n) { return n.name == w[1]; });
      if (k == std::end(kKeyNames)) return Error(kKeyUsage);
      c.kind = Command::Kind::Key;
      c.key = k->key;
      // The name is kept beside the key because FormatCommand writes the argument and has no
      // lookup from key to name.
      c.argument = std::string(k->name);
    }
  } else if (name == "screenshot") {
    std::string_view file = Rest(line, name);
    if (file.empty()) return Error("usage: screenshot FILE");
    c.kind = Command::Kind::Screenshot;
    c.argument = std::string(file);
  } else if (name == "history-export") {
    if (!arity(0)) return Error("history-export takes no arguments");
    c.kind = Command::Kind::HistoryExport;
  } else if (name == "history-import") {
    // The rest of the line: a code wrapped by a mail may hold blanks.
    std::string_view code = Rest(line, name);
    if (code.empty()) return Error("usage: history-import CODE");
    c.kind = Command::Kind::HistoryImport;
    c.argument = std::string(code);
  } else if (name == "dump" || name == "quit") {
    if (!arity(0)) return Error(std::string(name) + " takes no arguments");
    c.kind = name == "dump" ? Command::Kind::Dump : Command::Kind::Quit;
  } else {
    return Error("unknown command \"" + std::string(name.substr(0, 40)) + "\"");
  }
  return {std::move(c), {}};
}

namespace {
// Shortest text that reads back as exactly this value.
std::string ShortestText(double v) {
#if defined(__EMSCRIPTEN__)
  return fmt::format("{}", v);  // also the shortest that reads back; this libc++ lacks to_chars for double
#else
  // to_chars without a precision gives the shortest text that reads back. The longest such double
  // takes 24 characters, as in -2.2250738585072014e-308, so 32 are enough. No terminator is
  // written; the returned end pointer bounds the string.
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
#endif
}
}  // namespace

// The reverse of ParseCommand: the line it writes parses to the same command. Spelling is not
// kept, so "key escape" comes back as "key back". A new kind needs a case here as well as a branch
// in the parser, or it falls through to the empty string.
std::string FormatCommand(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Wait: return "wait " + ShortestText(c.seconds);
    case Command::Kind::Frames: return "frames " + std::to_string(c.frames);
    // Through double: the parser reads a double and narrows it, which keeps every float exactly.
    case Command::Kind::Tap: return "tap " + ShortestText(c.point.x) + " " + ShortestText(c.point.y);
    case Command::Kind::TapObject: return "tap-object " + c.argument;
    case Command::Kind::KeyBack: return "key back";
    case Command::Kind::Key: return "key " + c.argument;
    case Command::Kind::Screenshot: return "screenshot " + c.argument;
    case Command::Kind::Dump: return "dump";
    case Command::Kind::Quit: return "quit";
    case Command::Kind::HistoryExport: return "history-export";
    case Command::Kind::HistoryImport: return "history-import " + c.argument;
  }
  return {};
}

// --- the dump ----------------------------------------------------------------------------

namespace {

using nlohmann::json;

json ColorJson(platform::Color c) { return json::array({c.r, c.g, c.b, c.a}); }
json RectJson(platform::Rect r) { return json::array({r.x, r.y, r.width, r.height}); }

const char* IconName(platform::Image::Icon icon) {
  using I = platform::Image::Icon;
  switch (icon) {
    case I::None: return "";
    case I::Play: return "play";
    case I::Check: return "check";
    case I::Cross: return "cross";
    case I::Gear: return "gear";
    case I::Info: return "info";
    case I::Menu: return "menu";
    case I::Chart: return "chart";
    case I::Circle: return "circle";
  }
  return "";
}

// How a label came out: its pixel size, its line count and the rectangle of every laid-out
// line (screen pixels, the line box's height), so a layout check can tell what overflows.
void DumpLayout(const platform::Text& t, json& j) {
  const auto& runs = platform::LayoutLabel(t, platform::CurrentFontMetrics());
  json lines = json::array();
  std::vector<platform::Rect> boxes;
  json links = json::array();
  for (const platform::TextRun& r : runs) {
    // Each run overwrites the size, so a label with mixed sizes reports that of its last run.
    j["fontPx"] = r.PixelSize;
    // Where a link can be tapped, as a player's finger would find it on screen.
    if (!r.Link.empty()) links.push_back({{"id", r.Link}, {"rect", RectJson(r.Box)}});
    // Runs of one line share their top; a line's rectangle spans all of its runs.
    if (!boxes.empty() && std::abs(boxes.back().y - r.Box.y) < 0.5f) {
      // Compared with the last box only, which relies on the runs arriving line by line. A box
      // from 10 to 40 joined by a run from 40 to 60 becomes x 10, width 50. Both ends are worked
      // out before the box is written, because xMax() depends on x.
      platform::Rect& b = boxes.back();
      const float x0 = std::min(b.x, r.Box.x), x1 = std::max(b.xMax(), r.Box.xMax());
      b.x = x0;
      b.width = x1 - x0;
    } else {
      boxes.push_back(r.Box);
    }
  }
  for (const platform::Rect& b : boxes) lines.push_back(RectJson(b));
  j["lines"] = std::move(lines);
  // A link made of several runs, for instance one broken across lines, has one entry per run, all
  // with the same id.
  if (!links.empty()) j["links"] = std::move(links);
}

// Where each graphic stands in the frame's drawing order (later draws above): the grounds of
// negative sort order, then the world (every world object shares one place), then the other
// canvases.
struct DrawOrder {
  std::unordered_map<const platform::Graphic*, size_t> graphics;
  size_t world = 0;
};

// One counter runs through all canvases. With two graphics on a canvas of order -1 and three on
// one of order 0, the first two get 0 and 1, the world gets 2 and the others 3 to 5. The caller
// builds this once per dump, so numbers compare across scenes.
DrawOrder CanvasDrawOrder(platform::Runtime& runtime) {
  DrawOrder order;
  std::vector<platform::Canvas*> canvases;
  std::vector<platform::Graphic*> graphics;
  platform::CollectCanvasGraphics(runtime, canvases);
  size_t next = 0;
  bool worldPlaced = false;
  for (platform::Canvas* canvas : canvases) {  // sorted by sort order
    // The first canvas of order zero or above marks the world's place, which is taken before that
    // canvas's graphics are numbered. This needs the canvases sorted.
    if (canvas->sortOrder >= 0 && !worldPlaced) {
      order.world = next++;
      worldPlaced = true;
    }
    graphics.clear();
    platform::CollectGraphics(*canvas, graphics);
    for (platform::Graphic* g : graphics) order.graphics.emplace(g, next++);
  }
  // With no canvas of order zero or above, the world comes after everything numbered so far.
  if (!worldPlaced) order.world = next;
  return order;
}

// Colours as the screen shows them: through the theme's map, before a button's tint.
void DumpObject(const platform::GameObject& o, platform::Camera* cam, const platform::ColorMap* map,
                const DrawOrder& order, json& out) {
  using platform::ColorUse;
  using platform::Shown;
  // Returning here also skips the children, so an inactive object hides its whole subtree from the
  // dump.
  if (!o.activeInHierarchy()) return;
  json j{{"name", o.name()}, {"path", o.Path()}};
  auto* rt = o.GetComponent<platform::RectTransform>();
  if (rt && rt->enabled() && rt->canvas()) j["rect"] = RectJson(rt->ScreenRect());
  if (auto* g = o.GetComponent<platform::Graphic>(); g && g->enabled()) {
    auto* image = dynamic_cast<platform::Image*>(g);
    const ColorUse use = image ? platform::ImageUse(image->icon != platform::Image::Icon::None,
                                                    image->icon == platform::Image::Icon::Circle)
                               : ColorUse::Ink;
    j["color"] = ColorJson(Shown(map, g->color, use) * g->tint);
    // A graphic that was not collected from any canvas has no place in the order, and its entry
    // then lacks the key.
    if (auto it = order.graphics.find(g); it != order.graphics.end()) j["drawOrder"] = it->second;
    if (auto* t = dynamic_cast<platform::Text*>(g)) {
      j["text"] = t->text;
      if (rt && rt->canvas() && !t->text.empty()) DumpLayout(*t, j);
    }
    if (auto* image = dynamic_cast<platform::Image*>(g); image && image->icon != platform::Image::Icon::None)
      j["icon"] = IconName(image->icon);
  }
  if (auto* s = o.GetComponent<platform::SpriteRenderer>(); s && s->enabled()) {
    j["color"] = ColorJson(s->contentColor ? s->color : Shown(map, s->color, ColorUse::Ground));
    j["drawOrder"] = order.world;
    if (cam) {
      platform::Vec3 scale = o.transform().lossyScale();
      platform::Vec2 c = cam->WorldToScreenPoint(o.transform().position());
      // The absolute value keeps the box positive when a negative scale mirrors the sprite. Size
      // 2, scale -0.5 and 100 pixels per unit give a width of 100; centred on x 300, the box
      // starts at 250.
      float w = std::abs(s->size.x * scale.x) * cam->PixelsPerUnit();
      float h = std::abs(s->size.y * scale.y) * cam->PixelsPerUnit();
      j["rect"] = RectJson({c.x - w / 2, c.y - h / 2, w, h});
    }
  }
  // A drawn line's box on screen (slot outlines, the keyboard's mark on the board).
  if (auto* l = o.GetComponent<platform::LineRenderer>(); l && l->enabled() && cam && !l->points.empty() && !j.contains("rect")) {
    // The box starts inside out, so the first point sets all four sides. The check for an empty
    // point list above keeps this starting box out of the dump, and the check for "rect" lets a
    // rectangle found earlier stand.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const platform::Vec3& p : l->points) {
      const platform::Vec2 q = cam->WorldToScreenPoint(l->useWorldSpace ? p : o.transform().TransformPoint(p));
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    j["rect"] = RectJson({x0, y0, x1 - x0, y1 - y0});
    j["color"] = ColorJson(Shown(map, l->color, ColorUse::Ink));
  }
  if (auto* b = o.GetComponent<platform::Button>()) j["interactable"] = b->interactable && b->enabled();
  if (auto* sl = o.GetComponent<platform::Slider>()) {
    j["value"] = sl->value();
    j["interactable"] = sl->interactable && sl->enabled();
  }
  // The parent goes in before its children, so the list is flat and in depth-first order; "path"
  // tells where an entry belongs.
  out.push_back(std::move(j));
  for (auto& ch : o.children()) DumpObject(*ch, cam, map, order, out);
}

}  // namespace

// Gathers the active objects of all scenes into one list. Without a main camera the sprites and
// lines get no rectangle and the screen no background; canvas objects are still placed. `timing`
// may be null, and the key is then left out.
std::string DumpJson(platform::Runtime& runtime, const FrameTiming* timing) {
  json scenes = json::array();
  json objects = json::array();
  platform::Camera* cam = platform::Camera::Main();
  const DrawOrder order = CanvasDrawOrder(runtime);
  for (auto& s : runtime.scenes()) {
    scenes.push_back(s->name());
    json list = json::array();
    for (auto& r : s->roots()) DumpObject(*r, cam, runtime.screen().colorMap, order, list);
    for (auto& o : list) {
      // DumpObject does not know the scene, so the name is added here before the entry moves to
      // the common list.
      o["scene"] = s->name();
      objects.push_back(std::move(o));
    }
  }
  const platform::Screen& sc = runtime.screen();
  json screen{{"width", sc.width}, {"height", sc.height}, {"safeArea", RectJson(sc.safeArea)},
              {"textScale", sc.textScale}};
  if (platform::Camera* c = cam) screen["background"] = ColorJson(platform::Shown(sc.colorMap, c->backgroundColor, platform::ColorUse::Ground));
  json doc{{"frame", runtime.time().frameCount}, {"time", runtime.time().time}, {"screen", screen},
           {"scenes", scenes}, {"objects", objects}};
  if (timing)
    doc["timing"] = {{"frames", timing->frames},
                     {"longestStepMs", timing->longestStepMs},
                     {"longestStepFrame", timing->longestStepFrame},
                     {"longestNetworkMs", timing->longestNetworkMs},
                     {"presented", timing->presented}};
  // The indent of -1 keeps the document on one line, as a reply must be. The replace handler puts
  // a substitute character for invalid UTF-8 in a name or text, where the default handler would
  // throw.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Gives the centre of the rectangle for an object on a canvas, otherwise the projected position of
// its transform. Each empty result comes with `error` set. The point may lie off the screen; tapAt
// checks that.
std::optional<platform::Vec2> ObjectScreenPoint(platform::Runtime& runtime, std::string_view path, std::string& error) {
  platform::GameObject* o = runtime.FindPath(path);
  if (!o) {
    error = "no object at " + std::string(path);
    return std::nullopt;
  }
  if (!o->activeInHierarchy()) {
    error = std::string(path) + " is not active";
    return std::nullopt;
  }
  if (auto* rt = o->GetComponent<platform::RectTransform>(); rt && rt->canvas()) return rt->ScreenRect().center();
  platform::Camera* cam = platform::Camera::Main();
  if (!cam) {
    error = "no camera to place " + std::string(path) + " on screen";
    return std::nullopt;
  }
  return cam->WorldToScreenPoint(o->transform().position());
}

// --- the driver --------------------------------------------------------------------------

Automation::Automation(platform::Runtime& runtime, scenes::StartSlot start, Screenshotter screenshot, std::ostream& out)
    : _runtime(runtime), _start(std::move(start)), _screenshot(std::move(screenshot)), _out(out) {}

// Flushed at once, because a program driving the game may wait for this line before it sends the
// next command.
void Automation::Answer(const std::string& line) { _out << line << '\n' << std::flush; }

void Automation::AnswerError(std::string_view reason) {
  // Reasons quote the driver's input: cut short and escaped, one clean line whatever was sent.
  Answer("error: " + platform::Escape(reason, kMaxAnswerChars));
}

// Accepts one command at a time. Commands that need no frames are answered before this returns;
// the others set _framesLeft or _secondsLeft, and AfterFrame answers when the count runs out. A
// blank line gets no answer, unless a command is still running, since that test comes first.
void Automation::Submit(std::string_view line) {
  if (busy()) {
    AnswerError("busy with the previous command");
    return;
  }
  if (line.size() > CommandSource::kMaxLineBytes) {
    AnswerError("the line is longer than " + std::to_string(CommandSource::kMaxLineBytes) + " bytes");
    return;
  }
  ParsedLine p = ParseCommand(line);
  if (p.blank()) return;
  if (!p.command) {
    AnswerError(p.error);
    return;
  }
  const Command& c = *p.command;
  // The far edges are excluded: on a screen 1080 wide, x 1079.5 is accepted and 1080 is not. A
  // refused point queues nothing and leaves _framesLeft alone, so the driver is free for the next
  // command.
  auto tapAt = [&](platform::Vec2 pt) {
    const platform::Screen& s = _runtime.screen();
    if (pt.x < 0 || pt.y < 0 || pt.x >= static_cast<float>(s.width) || pt.y >= static_cast<float>(s.height)) {
      AnswerError("the point lies outside the screen");
      return;
    }
    _runtime.input().QueuePress(pt);
    _runtime.input().QueueRelease(pt);
    _framesLeft = kTapFrames;
  };
  switch (c.kind) {
    case Command::Kind::Wait:
      _secondsLeft = c.seconds;
      // "wait 0" never makes the driver busy, and AfterFrame answers only while it is, so the
      // reply has to be given here. "frames 0" below is the same case.
      if (!busy()) Answer("ok");
      break;
    case Command::Kind::Frames:
      _framesLeft = c.frames;
      if (!busy()) Answer("ok");
      break;
    case Command::Kind::Tap: tapAt(c.point); break;
    case Command::Kind::TapObject: {
      std::string error;
      if (auto pt = ObjectScreenPoint(_runtime, c.argument, error))
        tapAt(*pt);
      else
        AnswerError(error);
      break;
    }
    case Command::Kind::KeyBack:
      _runtime.input().QueueBack();
      _runtime.input().QueueBackRelease();
      _framesLeft = kTapFrames;
      break;
    case Command::Kind::Key:
      _runtime.input().QueueKey(c.key);
      // A navigation key is queued as a single event without a release, so one frame is enough.
      _framesLeft = 1;
      break;
    case Command::Kind::Screenshot: {
      std::string error;
      if (!_screenshot)
        AnswerError("screenshots are not available");
      else if (_screenshot(c.argument, error))
        Answer("ok");
      else
        AnswerError(error);
      break;
    }
    case Command::Kind::Dump:
      Answer(DumpJson(_runtime, &_timing));
      // Starts the measurements afresh, so each dump reports the frames since the dump before it.
      _timing = {};
      break;
    case Command::Kind::Quit:
      _runtime.RequestQuit();
      Answer("ok");
      break;
    case Command::Kind::HistoryExport:
    case Command::Kind::HistoryImport: {
      // Looked up anew for each command; both the slot and what it holds are tested before use.
      // The store and the data directory are required, while `prefs` may be null and is passed on
      // as it is.
      Game::Results::ResultsManager* store = _start && *_start ? &(*_start)->resultsManager : nullptr;
      const auto* dir = _runtime.TryService<platform::DataDirectory>();
      auto* prefs = _runtime.TryService<platform::Prefs>();
      if (!store || !dir) {
        AnswerError("this run keeps no history");
      } else if (c.kind == Command::Kind::HistoryExport) {
        Answer(nlohmann::json{{"code", Game::Results::HistoryCode::Encode(Game::Results::GatherHistory(*store, dir->path, prefs))}}.dump());
      } else {
        auto outcome = Game::Results::ImportHistory(c.argument, *store, dir->path, prefs);
        // Without a report the import gives a plain error line. With one, the reply is the report,
        // and an error that came along with it is added as a field, so a single line carries both.
        if (!outcome.report) {
          AnswerError(outcome.error);
        } else {
          auto j = nlohmann::json::parse(Game::Results::ReportJson(*outcome.report));
          if (!outcome.error.empty()) j["error"] = outcome.error;
          Answer(j.dump());
        }
      }
      break;
    }
  }
}

// Takes seconds and keeps milliseconds: a step of 0.020 is recorded as 20. One call may stand for
// several frames and counts as at least one, but adds at most one to `presented`. On a tie the
// earlier step keeps its frame number. The longest network time is a separate maximum and may come
// from another frame.
void Automation::RecordFrameWallTime(double stepSeconds, double networkSeconds, bool presented, int frames) {
  _timing.frames += std::max(1, frames);
  _timing.presented += presented ? 1 : 0;
  if (stepSeconds * 1000 > _timing.longestStepMs) {
    _timing.longestStepMs = stepSeconds * 1000;
    _timing.longestStepFrame = _runtime.time().frameCount;
  }
  _timing.longestNetworkMs = std::max(_timing.longestNetworkMs, networkSeconds * 1000);
}

void Automation::AfterFrame(float dt, int frames) {
  if (!busy()) return;
  if (_framesLeft > 0) {
    // At least one frame is taken off per call, and the count stops at zero. "frames 10" with four
    // frames per call goes 6, 2, 0 and is answered after the third call.
    _framesLeft = std::max<int64_t>(0, _framesLeft - std::max(1, frames));
    if (_framesLeft == 0) Answer("ok");
    return;
  }
  _secondsLeft -= dt;
  // Steps of a float `dt` can add up to slightly less than the time asked for. A remainder of
  // 0.0000005 therefore ends the wait, while 0.001 takes another call. Setting the rest to zero is
  // what frees the driver for the next command.
  if (_secondsLeft <= 1e-6) {
    _secondsLeft = 0;
    Answer("ok");
  }
}

}  // namespace app
