// Automation.h: the text interface that drives the game without a person: one command per
// line, one answer line per command ("ok", a JSON line, or "error: reason").
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/Input.h"
#include "platform/Runtime.h"
#include "scenes/Scenes.h"

namespace app {

struct Command {
  enum class Kind { Wait, Frames, Tap, TapObject, KeyBack, Key, Screenshot, Dump, Quit, HistoryExport, HistoryImport };
  Kind kind = Kind::Dump;
  double seconds = 0;   // Wait
  int64_t frames = 0;   // Frames
  platform::Vec2 point; // Tap, screen pixels
  std::string argument; // TapObject's path, Screenshot's file, Key's name, HistoryImport's code
  platform::Key key = platform::Key::Enter;  // Key
  bool operator==(const Command&) const = default;
};

// One parsed script line: a command, an error to answer, or nothing (blank or "# comment").
struct ParsedLine {
  std::optional<Command> command;
  std::string error;
  bool blank() const { return !command && error.empty(); }
};

// Pure: no state, no side effects; bad input gives an error, never an exception.
ParsedLine ParseCommand(std::string_view line);
// The script line of a command; ParseCommand gives the same command back.
std::string FormatCommand(const Command& command);

// Wall time spent in frames, so a driver can tell whether anything blocks the main loop.
struct FrameTiming {
  int64_t frames = 0;
  double longestStepMs = 0;     // the whole frame step
  int64_t longestStepFrame = -1;
  double longestNetworkMs = 0;  // the HTTP client's share of a frame
  int64_t presented = 0;        // frames a window drew and showed (the others were unchanged)
};

// One line of JSON: the loaded scenes and every active object with its path, screen
// rectangle (pixels, origin top-left), colour and text; with `timing`, also that.
std::string DumpJson(platform::Runtime& runtime, const FrameTiming* timing = nullptr);

// The screen point a tap on this object aims at: the centre of a UI element's rectangle or a
// world object's position through the main camera; the reason when there is none.
std::optional<platform::Vec2> ObjectScreenPoint(platform::Runtime& runtime, std::string_view path, std::string& error);

class Automation {
 public:
  using Screenshotter = std::function<bool(const std::filesystem::path& file, std::string& error)>;
  // `start`: the start scene's objects once it is built (the history commands use its store).
  Automation(platform::Runtime& runtime, scenes::StartSlot start, Screenshotter screenshot, std::ostream& out);

  // Runs a line: instant commands answer at once; timed ones answer from AfterFrame.
  void Submit(std::string_view line);
  // True while a timed command still waits for frames.
  bool busy() const { return _framesLeft > 0 || _secondsLeft > 0; }
  // Called after every step with its delta and the frame periods it stood for (more than one
  // for a window's step after a rest).
  void AfterFrame(float deltaSeconds, int frames = 1);
  // The wall time of the step just run and whether a window showed it; a dump reports the
  // longest and the count shown since the previous dump.
  void RecordFrameWallTime(double stepSeconds, double networkSeconds, bool presented = false, int frames = 1);

 private:
  static constexpr size_t kMaxAnswerChars = 300;  // of an error's reason

  void Answer(const std::string& line);
  void AnswerError(std::string_view reason);
  platform::Runtime& _runtime;
  scenes::StartSlot _start;
  Screenshotter _screenshot;
  std::ostream& _out;
  int64_t _framesLeft = 0;
  double _secondsLeft = 0;
  FrameTiming _timing;
};

}  // namespace app
