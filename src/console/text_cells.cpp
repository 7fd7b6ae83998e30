// Characters, cells and clusters of UTF-8 text, from the Unicode tables.
#include "console/text_cells.h"

#include <algorithm>
#include <iterator>

#include "console/unicode_tables.h"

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
constexpr char32_t ZERO_WIDTH_JOINER = 0x200D;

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

GraphemeBreak breakOf(char32_t code) {
  if (code >= HANGUL_SYLLABLES.first && code <= HANGUL_SYLLABLES.last) {
    return (code - HANGUL_SYLLABLES.first) % HANGUL_FINALS == 0 ? GraphemeBreak::LV
                                                                : GraphemeBreak::LVT;
  }
  const auto* after =
      std::upper_bound(std::begin(GRAPHEME_BREAKS), std::end(GRAPHEME_BREAKS), code,
                       [](char32_t c, const GraphemeRange& r) { return c < r.first; });
  if (after == std::begin(GRAPHEME_BREAKS) || code > std::prev(after)->last) {
    return GraphemeBreak::OTHER;
  }
  return std::prev(after)->kind;
}

bool isLineOrControl(GraphemeBreak kind) {
  return kind == GraphemeBreak::CR || kind == GraphemeBreak::LF || kind == GraphemeBreak::CONTROL;
}

// What a cluster so far tells about whether the next character joins it.
struct ClusterState {
  GraphemeBreak last = GraphemeBreak::OTHER;
  bool pictograph = false;  // a pictograph and marks on it, up to `last`
  bool joining = false;     // `last` is a joiner after such a pictograph
  int regionalIndicators = 0;
};

// Whether `next` goes on the cluster, by the rules of the Unicode text
// segmentation annex (their numbers in the comments).
bool joins(const ClusterState& state, GraphemeBreak next) {
  using G = GraphemeBreak;
  const G last = state.last;
  if (last == G::CR && next == G::LF) {
    return true;  // GB3
  }
  if (isLineOrControl(last) || isLineOrControl(next)) {
    return false;  // GB4, GB5
  }
  if (last == G::L && (next == G::L || next == G::V || next == G::LV || next == G::LVT)) {
    return true;  // GB6
  }
  if ((last == G::LV || last == G::V) && (next == G::V || next == G::T)) {
    return true;  // GB7
  }
  if ((last == G::LVT || last == G::T) && next == G::T) {
    return true;  // GB8
  }
  if (next == G::EXTEND || next == G::ZWJ || next == G::SPACING_MARK || last == G::PREPEND) {
    return true;  // GB9, GB9a, GB9b
  }
  if (state.joining && next == G::EXTENDED_PICTOGRAPHIC) {
    return true;  // GB11
  }
  // GB12, GB13: regional indicators pair up into flags.
  return last == G::REGIONAL_INDICATOR && next == G::REGIONAL_INDICATOR &&
         state.regionalIndicators % 2 == 1;
}

void take(ClusterState& state, GraphemeBreak next) {
  using G = GraphemeBreak;
  state.joining = next == G::ZWJ && state.pictograph;
  state.pictograph = next == G::EXTENDED_PICTOGRAPHIC || (next == G::EXTEND && state.pictograph);
  state.regionalIndicators = next == G::REGIONAL_INDICATOR ? state.regionalIndicators + 1 : 0;
  state.last = next;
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
    // ASCII is never a pictograph, a mark or a joiner.
    pictograph_ = joining_ = false;
    return {std::string_view(text_.data() + at_++, 1), isControl(byte) ? 0 : 1};
  }
  const DecodedCharacter character = decodeCharacter(text_, at_);
  const Step step{text_.substr(at_, character.size), cellsOfCharacter(character.code)};
  at_ += character.size;
  const GraphemeBreak kind = breakOf(character.code);
  const bool joined = joining_ && kind == GraphemeBreak::EXTENDED_PICTOGRAPHIC;
  joining_ = pictograph_ && character.code == ZERO_WIDTH_JOINER;
  pictograph_ = kind == GraphemeBreak::EXTENDED_PICTOGRAPHIC ||
                (pictograph_ && kind == GraphemeBreak::EXTEND);
  // A pictograph joined to the one before is drawn into that one's cells.
  return joined ? Step{step.bytes, 0} : step;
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
  // ASCII before ASCII always parts, but for CR LF: what joins a character
  // to the one before (marks, joiners) and what joins the next (prepended
  // signs) is all beyond ASCII. Most of a line takes this way.
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead <= LAST_ASCII && lead != '\r' &&
      (at + 1 == text.size() || static_cast<unsigned char>(text[at + 1]) <= LAST_ASCII)) {
    return at + 1;
  }
  const DecodedCharacter first = decodeCharacter(text, at);
  ClusterState state;
  take(state, breakOf(first.code));
  at += first.size;
  while (at < text.size()) {
    const DecodedCharacter next = decodeCharacter(text, at);
    const GraphemeBreak kind = breakOf(next.code);
    if (!joins(state, kind)) {
      break;
    }
    take(state, kind);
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
