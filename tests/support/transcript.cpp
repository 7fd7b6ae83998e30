// Transcript comparison with a readable account of the first difference.
#include "support/transcript.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace tallowmere::testing {
namespace {

// The views point into `text`, so it must outlive the result. Text ending in a newline yields a
// last empty entry ("a\n" gives "a" and ""), so a missing final newline still counts as a
// difference.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

::testing::AssertionResult sameTranscript(std::string_view expected, std::string_view actual) {
  if (expected == actual) {
    return ::testing::AssertionSuccess();
  }
  const auto want = splitLines(expected);
  const auto got = splitLines(actual);
  std::size_t first = 0;
  // Unequal texts split into unequal lists, so this stops at a differing line or where the shorter
  // list ends.
  while (first < want.size() && first < got.size() && want[first] == got[first]) {
    ++first;
  }
  constexpr std::size_t CONTEXT = 3;
  // Testing before subtracting keeps the unsigned value from wrapping near the top; with `first`
  // at 5, context starts at index 2.
  const std::size_t from = first > CONTEXT ? first - CONTEXT : 0;
  std::ostringstream report;
  report << "transcripts differ at line " << first + 1 << "\n";
  for (std::size_t i = from; i < first; ++i) {
    report << "    " << want[i] << "\n";
  }
  for (std::size_t i = first; i < std::min(want.size(), first + CONTEXT); ++i) {
    report << "  - " << want[i] << "\n";
  }
  for (std::size_t i = first; i < std::min(got.size(), first + CONTEXT); ++i) {
    report << "  + " << got[i] << "\n";
  }
  return ::testing::AssertionFailure() << report.str();
}

std::string shownOnAPipe(std::string_view transcript) {
  constexpr std::string_view LINE_TYPED = "\u21b5";
  std::string shown;
  std::size_t at = 0;
  while (at < transcript.size()) {
    const std::size_t open = transcript.find('{', at);
    // A missing opening brace makes `close` npos too, so one test below covers both plain text and
    // an unclosed mark, which is copied as it stands.
    const std::size_t close = open == std::string_view::npos ? open : transcript.find('}', open);
    if (close == std::string_view::npos) {
      shown.append(transcript.substr(at));
      break;
    }
    shown.append(transcript.substr(at, open - at));
    const std::string_view mark = transcript.substr(open + 1, close - open - 1);
    at = close + 1;
    // Typed-out text, "{delay|text}", is the one mark with bytes of its own.
    const std::size_t bar = mark.find('|');
    // The first non-digit must be the bar itself, with at least one digit before it: "{40|Hi}"
    // adds "Hi", while "{x|Hi}" adds nothing.
    if (bar != std::string_view::npos && bar > 0 && mark.find_first_not_of("0123456789") == bar) {
      shown.append(mark.substr(bar + 1));
    }
    // A line the player typed ends its row of the transcript.
    if (mark.starts_with("in:") && mark.ends_with(LINE_TYPED) && at < transcript.size() &&
        transcript[at] == '\n') {
      ++at;
    }
  }
  return shown;
}

// Binary mode keeps line endings byte for byte. A file that cannot be opened reads as an empty
// string.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Replaces whatever the file held before, with no newline translation.
void writeFile(const std::string& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

}  // namespace tallowmere::testing
