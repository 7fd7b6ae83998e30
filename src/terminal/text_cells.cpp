// Characters and cells of UTF-8 text, from the Unicode tables.
#include "terminal/text_cells.h"

#include <algorithm>
#include <iterator>

#include "terminal/unicode_tables.h"

namespace tallowmere {
namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The bytes that may follow a UTF-8 lead byte, the first of them depending
// on the lead (so that every character has one spelling and none is a
// surrogate or beyond U+10FFFF), and how many follow.
struct LeadByte {
  unsigned char first;
  unsigned char last;
  unsigned char secondLow;
  unsigned char secondHigh;
  int following;
};

constexpr LeadByte LEAD_BYTES[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 1}, {0xE0, 0xE0, 0xA0, 0xBF, 2}, {0xE1, 0xEC, 0x80, 0xBF, 2},
    {0xED, 0xED, 0x80, 0x9F, 2}, {0xEE, 0xEF, 0x80, 0xBF, 2}, {0xF0, 0xF0, 0x90, 0xBF, 3},
    {0xF1, 0xF3, 0x80, 0xBF, 3}, {0xF4, 0xF4, 0x80, 0x8F, 3},
};

constexpr unsigned char FIRST_CONTINUATION = 0x80;
constexpr unsigned char LAST_CONTINUATION = 0xBF;
constexpr unsigned char LAST_ASCII = 0x7F;
constexpr char32_t CONTINUATION_BITS = 0x3F;
constexpr char32_t DELETE = 0x7F;
constexpr char32_t LAST_C1_CONTROL = 0x9F;

const LeadByte* leadOf(unsigned char byte) {
  for (const LeadByte& lead : LEAD_BYTES) {
    if (byte >= lead.first && byte <= lead.last) {
      return &lead;
    }
  }
  return nullptr;
}

// How many bytes from `at` form a well-made start of a character (at most
// the whole character), and whether it is whole.
struct Prefix {
  std::size_t size = 0;
  bool whole = false;
};

Prefix prefixAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead <= LAST_ASCII) {
    return {1, true};
  }
  const LeadByte* kind = leadOf(lead);
  if (kind == nullptr) {
    return {1, false};
  }
  std::size_t size = 1;
  for (int i = 0; i < kind->following; ++i) {
    if (at + size >= text.size()) {
      return {size, false};
    }
    const auto byte = static_cast<unsigned char>(text[at + size]);
    const unsigned char low = i == 0 ? kind->secondLow : FIRST_CONTINUATION;
    const unsigned char high = i == 0 ? kind->secondHigh : LAST_CONTINUATION;
    if (byte < low || byte > high) {
      return {size, false};
    }
    ++size;
  }
  return {size, true};
}

bool inRanges(char32_t code, const CodeRange* begin, const CodeRange* end) {
  const CodeRange* after = std::upper_bound(
      begin, end, code, [](char32_t c, const CodeRange& r) { return c < r.first; });
  return after != begin && code <= std::prev(after)->last;
}

template <std::size_t N>
bool inRanges(char32_t code, const CodeRange (&ranges)[N]) {
  return inRanges(code, std::begin(ranges), std::end(ranges));
}

}  // namespace

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

DecodedCharacter decodeCharacter(std::string_view text, std::size_t at) {
  const Prefix prefix = prefixAt(text, at);
  if (!prefix.whole) {
    return {REPLACEMENT_CHARACTER, prefix.size};
  }
  const auto lead = static_cast<unsigned char>(text[at]);
  if (prefix.size == 1) {
    return {lead, 1};
  }
  // The lead byte keeps 7 - size bits of the code point, each byte after it 6.
  char32_t code = lead & ((1U << (7 - prefix.size)) - 1U);
  for (std::size_t i = 1; i < prefix.size; ++i) {
    code = (code << 6U) | (static_cast<unsigned char>(text[at + i]) & CONTINUATION_BITS);
  }
  return {code, prefix.size};
}

bool isIncompleteCharacter(std::string_view bytes) {
  if (bytes.empty()) {
    return false;
  }
  const Prefix prefix = prefixAt(bytes, 0);
  return !prefix.whole && prefix.size == bytes.size() &&
         leadOf(static_cast<unsigned char>(bytes[0])) != nullptr;
}

bool isControl(char32_t code) {
  return code < 0x20 || (code >= DELETE && code <= LAST_C1_CONTROL);
}

int cellsOfCharacter(char32_t code) {
  if (code <= LAST_ASCII) {
    return isControl(code) ? 0 : 1;  // the common case, without a search
  }
  if (inRanges(code, ZERO_WIDTH_CHARACTERS)) {
    return 0;
  }
  return inRanges(code, WIDE_CHARACTERS) ? 2 : 1;
}

CharacterCells::Step CharacterCells::next() {
  const auto byte = static_cast<unsigned char>(text_[at_]);
  if (byte <= LAST_ASCII) {
    return {std::string_view(text_.data() + at_++, 1), isControl(byte) ? 0 : 1};
  }
  const DecodedCharacter character = decodeCharacter(text_, at_);
  const Step step{text_.substr(at_, character.size), cellsOfCharacter(character.code)};
  at_ += character.size;
  return step;
}

int cellsOf(std::string_view text) {
  int cells = 0;
  CharacterCells characters(text);
  while (!characters.done()) {
    cells += characters.next().cells;
  }
  return cells;
}

std::size_t endOfCluster(std::string_view text, std::size_t at) {
  if (at >= text.size()) {
    return text.size();
  }
  // The character at `at`, and every one of no width after it (an accent,
  // a joiner, a variation selector) but for a control.
  at += decodeCharacter(text, at).size;
  while (at < text.size() && static_cast<unsigned char>(text[at]) > LAST_ASCII) {
    const DecodedCharacter next = decodeCharacter(text, at);
    if (isControl(next.code) || cellsOfCharacter(next.code) != 0) {
      break;
    }
    at += next.size;
  }
  return at;
}

std::size_t previousCluster(std::string_view text, std::size_t at) {
  std::size_t start = 0;
  for (std::size_t end = 0; end < at && end < text.size(); end = endOfCluster(text, end)) {
    start = end;
  }
  return start;
}

std::size_t startOfCluster(std::string_view text, std::size_t at) {
  if (at >= text.size()) {
    return text.size();
  }
  std::size_t start = 0;
  for (std::size_t end = 0; end <= at; end = endOfCluster(text, end)) {
    start = end;
  }
  return start;
}

}  // namespace tallowmere
