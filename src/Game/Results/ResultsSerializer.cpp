// ResultsSerializer.cpp: writing and strict reading of the results line.
#include "Game/Results/ResultsSerializer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include <fmt/format.h>

#include "Game/Level/LevelTypeMethods.h"

namespace Game::Results {
using Level::LevelTypeMethods;

namespace {
// Turns a list of results into the one-line text and back. Writing goes through one pre-sized
// buffer. Reading has two record parsers: the strict Deserialize tries a quick single pass over
// the characters first and hands whatever that declines to the general field splitter, which alone
// decides what is an error and words it. DeserializeReadable uses only the general parser and
// collects the records that throw instead of stopping. Nothing is kept between calls, and the
// field list handed to the general parser is only scratch space.
char StateLetter(ResultState state) {
  switch (state) {
    case ResultState::Started: return 's';
    case ResultState::Finished: return 'f';
    case ResultState::Lost: return 'l';
  }
  throw std::out_of_range(fmt::format("result state {} out of range", static_cast<int32_t>(state)));
}

// The whole field must be the one letter: unlike the number fields, no surrounding white space is
// accepted here.
ResultState StateFromLetter(std::string_view s) {
  if (s == "s") return ResultState::Started;
  if (s == "f") return ResultState::Finished;
  if (s == "l") return ResultState::Lost;
  throw std::out_of_range(fmt::format("result state \"{}\" out of range", s));
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Calls fn(piece) for every piece between separators; an empty input is one empty piece.
template <class Fn>
void Split(std::string_view s, char sep, Fn&& fn) {
  // A trailing separator yields a last empty piece: "a;b;" gives "a", "b" and "". Text ending in
  // ";" therefore carries an empty record, which is refused for having too few fields.
  size_t start = 0;
  while (true) {
    size_t end = s.find(sep, start);
    if (end == std::string_view::npos) {
      fn(s.substr(start));
      return;
    }
    fn(s.substr(start, end - start));
    start = end + 1;
  }
}
// A record as the game writes it ("id,level,state,time,attempts[,count...]"), read in one pass
// over its characters; false for anything else (spaces, a sign, long numbers, unknown ids),
// which the general reader then reads or rejects with its reason.
bool ReadPlainRecord(std::string_view record, Result& r) {
  // Fields are stored into r as they are read, so after a false return r may be half filled and
  // the caller must replace it whole.
  const char* p = record.data();
  const char* const end = p + record.size();
  const char* comma = static_cast<const char*>(std::memchr(p, ',', record.size()));
  if (!comma) return false;
  const auto type = LevelTypeMethods::FindId({p, static_cast<size_t>(comma - p)});
  if (!type) return false;
  r.LevelType = *type;
  p = comma + 1;
  // Up to nine digits, then a comma or the record's end: below any overflow.
  auto number = [&](int32_t& out) {
    const char* start = p;
    int32_t v = 0;
    while (p < end && *p >= '0' && *p <= '9' && p - start < 9) v = v * 10 + (*p++ - '0');
    // A tenth digit stops the loop on a character that is no comma, so "1234567890" is declined
    // here although it fits 32 bits; the general reader then accepts it.
    if (p == start || (p < end && *p != ',')) return false;
    out = v;
    return true;
  };
  auto separator = [&] {
    if (p >= end || *p != ',') return false;
    ++p;
    return true;
  };
  if (!number(r.Level) || !separator()) return false;
  // The length test comes first, so that p[1] is inside the record.
  if (end - p < 2 || p[1] != ',') return false;
  switch (*p) {
    case 's': r.State = ResultState::Started; break;
    case 'f': r.State = ResultState::Finished; break;
    case 'l': r.State = ResultState::Lost; break;
    default: return false;
  }
  // Steps over the letter and the comma already checked, which is why no separator() call precedes
  // the next number.
  p += 2;
  if (!number(r.TimeMsec) || !separator() || !number(r.Attempts)) return false;
  r.CorrectColors.clear();
  while (p < end) {
    int32_t count = 0;
    // The size is tested before a count is stored, so the list never passes kMaxCounts. A trailing
    // comma fails in number(), as no digit follows it.
    if (!separator() || r.CorrectColors.size() == ResultsSerializer::kMaxCounts || !number(count)) return false;
    r.CorrectColors.push_back(count);
  }
  return true;
}
}  // namespace

int32_t ResultsSerializer::ParseInt32(std::string_view field) {
  std::string_view s = field;
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Reached with nothing left after trimming and an optional sign, so "", "  " and "-" are all
  // refused. Only one sign is taken: the second of "+-5" fails as a non-digit.
  if (s.empty()) throw std::invalid_argument(fmt::format("\"{}\" is not an integer", field));
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') throw std::invalid_argument(fmt::format("\"{}\" is not an integer", field));
    value = value * 10 + (c - '0');
    // One above INT32_MAX is let through because the sign is not applied yet: "-2147483648" needs
    // the magnitude 2147483648. Checking after each digit also keeps the 64-bit value far from
    // overflow, however long the field.
    if (value > int64_t{INT32_MAX} + 1) throw std::invalid_argument(fmt::format("\"{}\" is out of range", field));
  }
  if (negative) value = -value;
  // Catches the one magnitude the loop let through when it has no minus: "2147483648" is refused
  // here.
  if (value > INT32_MAX || value < INT32_MIN) throw std::invalid_argument(fmt::format("\"{}\" is out of range", field));
  return static_cast<int32_t>(value);
}

std::string ResultsSerializer::Serialize(std::span<const Result> results) {
  // Written straight into a buffer sized for the longest possible text; the file is rewritten
  // after every change, so this runs often on a long history.
  constexpr size_t kMaxInt = 11;  // "-2147483648"
  size_t bound = 0;
  // 55 bytes per record plus 12 per count. Separator, letter and three numbers with their commas
  // take at most 39, which leaves 16 for the id. Any field added to the format must be added here
  // too, since most writes below do not check for the end.
  for (const Result& r : results) bound += 1 + 4 + 4 * (1 + kMaxInt) + 2 + r.CorrectColors.size() * (1 + kMaxInt);
  std::string out(std::max<size_t>(bound, 1024), '\0');
  char* p = out.data();
  char* const end = out.data() + out.size();
  auto putInt = [&](int32_t v) { p = std::to_chars(p, end, v).ptr; };
  for (const Result& r : results) {
    // The separator goes before every record but the first, so the text never ends in ";", which
    // would read back as an extra empty record.
    if (p != out.data()) *p++ = ';';
    const std::string id = LevelTypeMethods::GetId(r.LevelType);
    p = std::copy(id.begin(), id.end(), p);
    *p++ = ',';
    putInt(r.Level);
    *p++ = ',';
    *p++ = StateLetter(r.State);
    *p++ = ',';
    putInt(r.TimeMsec);
    *p++ = ',';
    putInt(r.Attempts);
    for (int32_t c : r.CorrectColors) {
      *p++ = ',';
      putInt(c);
    }
  }
  // Cuts off the unused tail of the buffer; the bound is nearly always larger than the text.
  out.resize(static_cast<size_t>(p - out.data()));
  return out;
}

Result ResultsSerializer::DeserializeRecord(std::string_view record, size_t recordNumber,
                                           std::vector<std::string_view>& fields) {
  // The views put in here point into the record's text, so they are good only while that text
  // lives and until the next record clears them.
  fields.clear();
  Split(record, ',', [&](std::string_view f) { fields.push_back(f); });
  Result r;
  // Split yields at least one piece, so fields[0] exists even for an empty record. The id is
  // looked up before the fields are counted, so an unknown id is what gets reported for a record
  // that is also too short.
  r.LevelType = LevelTypeMethods::FromId(fields[0]);
  if (fields.size() < 5)
    throw std::out_of_range(fmt::format("record {} has {} fields, at least 5 expected", recordNumber, fields.size()));
  // The subtraction is unsigned and relies on the check above; with fewer than five fields it
  // would wrap to a huge number.
  if (fields.size() - 5 > kMaxCounts)
    throw std::out_of_range(
        fmt::format("record {} has {} correct-color counts, at most {}", recordNumber, fields.size() - 5, kMaxCounts));
  r.Level = ParseInt32(fields[1]);
  r.State = StateFromLetter(fields[2]);
  r.TimeMsec = ParseInt32(fields[3]);
  r.Attempts = ParseInt32(fields[4]);
  r.CorrectColors.reserve(fields.size() - 5);
  for (size_t i = 5; i < fields.size(); ++i) r.CorrectColors.push_back(ParseInt32(fields[i]));
  return r;
}

std::vector<Result> ResultsSerializer::Deserialize(std::string_view data) {
  std::vector<Result> results;
  // One record between separators: the exact count, so a long history is never grown and copied.
  results.reserve(static_cast<size_t>(std::count(data.begin(), data.end(), ';')) + 1);
  std::vector<std::string_view> fields;
  size_t recordNumber = 0;
  Split(data, ';', [&](std::string_view record) {
    // Counts from 1 and includes records the quick parser reads, so the number in an error message
    // is the record's place in the text.
    ++recordNumber;
    Result& r = results.emplace_back();
    // Assigning the whole result discards what the quick parser left behind. A throw here leaves
    // the function and drops the list, which makes the read all or nothing.
    if (!ReadPlainRecord(record, r)) r = DeserializeRecord(record, recordNumber, fields);
  });
  return results;
}

// Tests the shape alone and never looks the id up, so a record this version reads well passes too;
// the answer means something only for a record the reader has already refused. For example
// "zz9,45,f,100,2" passes, while "ZZ9,45,f,100,2" fails on its capitals.
bool ResultsSerializer::IsAnotherVersions(std::string_view record) {
  std::vector<std::string_view> fields;
  Split(record, ',', [&](std::string_view f) { fields.push_back(f); });
  if (fields.size() < 5 || fields[0].empty() || (fields[2] != "s" && fields[2] != "f" && fields[2] != "l")) return false;
  for (char c : fields[0])
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  try {
    for (size_t i = 1; i < fields.size(); ++i)
      if (i != 2) ParseInt32(fields[i]);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

std::vector<Result> ResultsSerializer::DeserializeReadable(std::string_view data, std::vector<std::string>& damaged) {
  std::vector<Result> results;
  results.reserve(static_cast<size_t>(std::count(data.begin(), data.end(), ';')) + 1);
  std::vector<std::string_view> fields;
  size_t recordNumber = 0;
  Split(data, ';', [&](std::string_view record) {
    try {
      // The parser throws before push_back runs, so a bad record leaves no partial result, and its
      // number is used up all the same.
      results.push_back(DeserializeRecord(record, ++recordNumber, fields));
    } catch (const std::exception&) {
      // Copies the text, as the view would dangle once the caller's data goes. The list is
      // appended to, not cleared first.
      damaged.emplace_back(record);
    }
  });
  return results;
}

}  // namespace Game::Results
