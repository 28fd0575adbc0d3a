// WebTextExchange.cpp: clipboard, download and file picker through the page.
#include "platform/web/WebTextExchange.h"

#include <emscripten.h>

#include <utility>

namespace platform::web {

namespace {
// clang-format off
// kind: 0 copy `text`, 1 paste, 2 save `text` as `name`, 3 open a file (at most `max` bytes).
// The answer comes back through tintorix_exchange_done(id, ok, text).
EM_JS(void, page_exchange, (int id, int kind, const char* namePtr, const char* textPtr, int max), {
  var name = namePtr ? UTF8ToString(namePtr) : "", text = textPtr ? UTF8ToString(textPtr) : "";
  var done = function (ok, answer) {
    // A cancelled prompt gives null and a copy gives no answer at all; both become an empty string
    // here, so the length and copy calls below get a real string.
    answer = String(answer || "");
    // One byte more than the UTF-8 length, for the closing zero.
    var size = lengthBytesUTF8(answer) + 1, bytes = _malloc(size);
    stringToUTF8(answer, bytes, size);
    Module._tintorix_exchange_done(id, ok ? 1 : 0, bytes);
    // Freed at once: the C++ side has built its own std::string from these bytes before the call
    // returns.
    _free(bytes);
    tintorixPage.wake();
  };
  // Where the browser will not read the clipboard, the player pastes into a box of its own.
  var askToPaste = function () {
    var typed = window.prompt("Paste the code from your other device:", "");
    // Cancel gives null, which must be tested before trim. A blank entry counts as a failure too.
    done(typed !== null && typed.trim() !== "", typed);
  };
  if (kind === 0) {
    tintorixPage.copyText(text, function (ok) { done(ok); });
  } else if (kind === 1) {
    // A refused read and a blank clipboard both end at the prompt, as does a browser without
    // readText.
    if (navigator.clipboard && navigator.clipboard.readText)
      navigator.clipboard.readText().then(function (t) { if (t && t.trim()) done(true, t); else askToPaste(); }, askToPaste);
    else askToPaste();
  } else if (kind === 2) {
    try {
      var url = URL.createObjectURL(new Blob([text], {type: "text/plain"}));
      var link = document.createElement("a");
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      // The URL stays valid for a minute, because the download may still be reading the blob after
      // click returns.
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      done(true, "your downloads, as " + name);
    } catch (e) {
      done(false, String(e && e.message || e));
    }
  } else {
    var input = document.createElement("input");
    input.type = "file";
    input.accept = ".txt,text/plain";
    input.style.display = "none";
    input.onchange = function () {
      var file = input.files && input.files[0];
      input.remove();
      if (!file) return done(false, "no file chosen");
      // Checked before the file is read, so an oversized one is never loaded into memory.
      if (file.size > max) return done(false, file.name + " is too large to be a history code");
      file.text().then(function (t) { done(true, t); }, function (e) { done(false, String(e)); });
    };
    // Without this a dismissed picker would give no answer, and the request would stay in
    // `_pending`.
    input.addEventListener("cancel", function () { input.remove(); done(false, "no file chosen"); });
    document.body.appendChild(input);
    input.click();
  }
});
// clang-format on

WebTextExchange* g_exchange = nullptr;  // the page has one; its answers come back here
}  // namespace

// Callers run this as an argument of page_exchange, so `done` is stored before the page can
// answer, even when a save answers during the call.
int WebTextExchange::Start(Done done) {
  g_exchange = this;
  const int id = _next++;
  _pending[id] = std::move(done);
  return id;
}

void WebTextExchange::Copy(const std::string& text, std::function<void(bool)> done) {
  page_exchange(Start([done](bool ok, const std::string&) { if (done) done(ok); }), 0, nullptr, text.c_str(), 0);
}

void WebTextExchange::Paste(std::function<void(std::optional<std::string>)> done) {
  page_exchange(Start([done](bool ok, const std::string& text) {
                  if (done) done(ok ? std::optional<std::string>(text) : std::nullopt);
                }),
                1, nullptr, nullptr, 0);
}

// `where` names the downloads folder entry on success and carries the error text on failure.
void WebTextExchange::Save(const std::string& fileName, const std::string& text,
                           std::function<void(bool, const std::string&)> done) {
  page_exchange(Start([done](bool ok, const std::string& where) { if (done) done(ok, where); }), 2, fileName.c_str(),
                text.c_str(), 0);
}

// On failure the answer's text is the reason, so it moves to the second argument and the first is
// empty.
void WebTextExchange::Open(const std::string&, size_t maxBytes,
                           std::function<void(std::optional<std::string>, const std::string&)> done) {
  page_exchange(Start([done](bool ok, const std::string& text) {
                  if (done) done(ok ? std::optional<std::string>(text) : std::nullopt, ok ? "" : text);
                }),
                3, nullptr, nullptr, static_cast<int>(maxBytes));
}

void WebTextExchange::Finished(int id, bool ok, std::string text) { _answers.push_back({id, ok, std::move(text)}); }

void WebTextExchange::PollFrame() {
  // The queue is swapped out first: a `done` that starts a save gets its answer queued during this
  // loop, and it then waits for the next poll.
  for (Answer& a : std::exchange(_answers, {})) {
    auto it = _pending.find(a.id);
    if (it == _pending.end()) continue;
    Done done = std::move(it->second);
    // Erased before the call, so `done` may start new requests, and a second answer to the same id
    // is skipped.
    _pending.erase(it);
    if (done) done(a.ok, a.text);
  }
}

}  // namespace platform::web

// KEEPALIVE exports the function, which the page calls with a leading underscore.
extern "C" EMSCRIPTEN_KEEPALIVE void tintorix_exchange_done(int id, int ok, const char* text) {
  if (platform::web::g_exchange) platform::web::g_exchange->Finished(id, ok != 0, text ? text : "");
}
