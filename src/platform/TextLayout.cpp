// TextLayout.cpp: tag parsing and greedy line filling.
#include "platform/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {

// Turns markup into styled spans, and spans into positioned runs. ParseRichText cuts the text at
// each recognised tag and passes the pieces through Append, which joins neighbours of equal style.
// LayoutText then splits the spans into words, spaces and breaks, picks lines as index ranges over
// those pieces, and finally builds and places the runs line by line. The pieces point back into
// the caller's spans, which must stay unchanged during the layout.
void Append(std::vector<TextSpan>& out, std::string_view text, bool bold, const std::string& link) {
  if (text.empty()) return;
  if (!out.empty() && out.back().Bold == bold && out.back().Link == link) {
    out.back().Text.append(text);
    return;
  }
  out.push_back({std::string(text), bold, link});
}

// `<link="id">` or `<link=id>` at the start of `s`; the tag's length, or 0.
size_t MatchLinkOpen(std::string_view s, std::string& id) {
  constexpr std::string_view head = "<link=";
  if (s.substr(0, head.size()) != head) return 0;
  size_t i = head.size();
  if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
    char q = s[i];
    size_t end = s.find(q, i + 1);
    // The closing quote must match the opening one and be followed directly by '>'. For a quoted
    // one-letter id, end is 8 and the tag length is 10.
    if (end == std::string_view::npos || end + 1 >= s.size() || s[end + 1] != '>') return 0;
    id = std::string(s.substr(i + 1, end - i - 1));
    return end + 2;
  }
  size_t end = s.find('>', i);
  if (end == std::string_view::npos) return 0;
  id = std::string(s.substr(i, end - i));
  // An unquoted id with a space, quote or '<' makes the whole tag literal. An empty id passes, and
  // its text then counts as no link although the closing tag is still consumed.
  if (id.find_first_of("<\" ") != std::string::npos) return 0;
  return end + 1;
}

}  // namespace

std::vector<TextSpan> ParseRichText(std::string_view s) {
  std::vector<TextSpan> out;
  // A depth rather than a flag, so an inner closing tag leaves the outer bold in force. Links use
  // a stack for the same reason, and the two may overlap freely.
  int boldDepth = 0;
  std::vector<std::string> links;
  const std::string none;
  size_t literalStart = 0;
  auto flush = [&](size_t end) {
    Append(out, s.substr(literalStart, end - literalStart), boldDepth > 0, links.empty() ? none : links.back());
  };
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '<') {
      ++i;
      continue;
    }
    std::string_view rest = s.substr(i);
    size_t len = 0;
    std::string id;
    enum { None, BoldOn, BoldOff, LinkOn, LinkOff } tag = None;
    if (rest.starts_with("<b>")) {
      tag = BoldOn, len = 3;
    } else if (rest.starts_with("</b>") && boldDepth > 0) {
      tag = BoldOff, len = 4;
    } else if (rest.starts_with("</link>") && !links.empty()) {
      tag = LinkOff, len = 7;
    } else if ((len = MatchLinkOpen(rest, id)) > 0) {
      tag = LinkOn;
    }
    // literalStart stays put, so an unrecognised '<' is flushed later as ordinary text.
    if (tag == None) {
      ++i;
      continue;
    }
    // The text before the tag must go out before the switch changes the style it is written in.
    flush(i);
    switch (tag) {
      case BoldOn: ++boldDepth; break;
      case BoldOff: --boldDepth; break;
      case LinkOn: links.push_back(id); break;
      case LinkOff: links.pop_back(); break;
      case None: break;
    }
    i += len;
    literalStart = i;
  }
  flush(s.size());
  return out;
}

namespace {

// A piece of one style without spaces or breaks, a single space, or a line break.
struct Piece {
  enum Kind { Word, Space, Break } kind;
  std::string text;
  const TextSpan* span;
  float width = 0;
};

std::vector<Piece> Split(const std::vector<TextSpan>& spans) {
  std::vector<Piece> pieces;
  for (const TextSpan& sp : spans) {
    size_t start = 0;
    const std::string& t = sp.Text;
    // The extra step at t.size() emits the last word, which no space or newline ends.
    for (size_t i = 0; i <= t.size(); ++i) {
      bool end = i == t.size();
      char c = end ? '\0' : t[i];
      if (end || c == ' ' || c == '\n') {
        if (i > start) pieces.push_back({Piece::Word, t.substr(start, i - start), &sp});
        if (!end) pieces.push_back({c == ' ' ? Piece::Space : Piece::Break, c == ' ' ? " " : "", &sp});
        start = i + 1;
      }
    }
  }
  return pieces;
}

}  // namespace

std::vector<TextRun> LayoutText(const std::vector<TextSpan>& spans, Rect box, const TextLayoutOptions& o,
                                const FontMetrics& m) {
  std::vector<Piece> pieces = Split(spans);
  for (Piece& p : pieces)
    if (p.kind != Piece::Break) p.width = m.MeasureText(p.text, o.PixelSize, p.span->Bold);

  // Lines as ranges of pieces: greedy by words (a word may span several pieces of different
  // styles, as in "<b>a</b>b").
  struct Line {
    size_t begin, end;
  };
  std::vector<Line> lines;
  size_t lineStart = 0;
  float lineWidth = 0;
  size_t i = 0;
  while (i < pieces.size()) {
    if (pieces[i].kind == Piece::Break) {
      lines.push_back({lineStart, i});
      lineStart = ++i;
      lineWidth = 0;
      continue;
    }
    if (pieces[i].kind == Piece::Space) {
      lineWidth += pieces[i].width;
      ++i;
      continue;
    }
    size_t j = i;
    float word = 0;
    while (j < pieces.size() && pieces[j].kind == Piece::Word) word += pieces[j++].width;
    // Without a word on the line there is no wrap, so an overlong word or leading spaces cannot
    // leave an empty line behind.
    bool lineHasWord = false;
    for (size_t k = lineStart; k < i; ++k) lineHasWord |= pieces[k].kind == Piece::Word;
    // With a box of 100, a word of 60, a space of 10 and a word of 40 make 110, so the second word
    // starts a new line. The space stays on the old line and is trimmed below.
    if (o.Wrap && lineHasWord && lineWidth + word > box.width + 0.01f) {
      lines.push_back({lineStart, i});
      lineStart = i;
      lineWidth = 0;
    }
    lineWidth += word;
    i = j;
  }
  // Pushed even when empty: text ending in a newline gets a last blank line, which counts towards
  // the total height.
  lines.push_back({lineStart, pieces.size()});

  const float lineHeight = o.PixelSize * o.LineSpacing;
  const float total = lineHeight * static_cast<float>(lines.size());
  float y = box.y;
  // Three lines of 48 in a box 200 high start 28 below its top. Text taller than the box sticks
  // out equally above and below.
  if (o.VAlign == TextVAlign::Middle) y = box.y + (box.height - total) / 2;
  if (o.VAlign == TextVAlign::Bottom) y = box.y + box.height - total;

  std::vector<TextRun> runs;
  for (const Line& line : lines) {
    size_t b = line.begin, e = line.end;
    // Spaces at the edges of a line take no room.
    while (b < e && pieces[b].kind == Piece::Space) ++b;
    while (e > b && pieces[e - 1].kind == Piece::Space) --e;
    std::vector<TextRun> lineRuns;
    for (size_t k = b; k < e; ++k) {
      const Piece& p = pieces[k];
      if (!lineRuns.empty() && lineRuns.back().Bold == p.span->Bold && lineRuns.back().Link == p.span->Link) {
        lineRuns.back().Text += p.text;
      } else {
        lineRuns.push_back({p.text, {}, o.PixelSize, p.span->Bold, p.span->Link});
      }
    }
    float width = 0;
    for (TextRun& r : lineRuns) {
      // Measures the joined text, so alignment and boxes follow the stored runs and not the piece
      // widths used for wrapping.
      r.Box.width = m.MeasureText(r.Text, o.PixelSize, r.Bold);
      width += r.Box.width;
    }
    float x = box.x;
    if (o.Align == TextAlign::Center) x = box.x + (box.width - width) / 2;
    if (o.Align == TextAlign::Right) x = box.x + box.width - width;
    for (TextRun& r : lineRuns) {
      r.Box.x = x;
      r.Box.y = y;
      r.Box.height = lineHeight;
      x += r.Box.width;
      runs.push_back(std::move(r));
    }
    // Lines without runs advance y too, which keeps blank lines visible as gaps.
    y += lineHeight;
  }
  return runs;
}

}  // namespace platform
