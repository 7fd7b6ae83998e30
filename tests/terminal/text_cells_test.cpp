// Characters, cells and the characters a reader sees as one, as a terminal
// counts them.
#include "terminal/text_cells.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/unicode_tables.h"

namespace tallowmere {
namespace {

struct CellsCase {
  const char* name;
  std::string text;
  int cells;
};

void PrintTo(const CellsCase& c, std::ostream* out) {
  *out << c.name;
}

class Cells : public ::testing::TestWithParam<CellsCase> {};

TEST_P(Cells, AsTheTerminalCountsThem) {
  EXPECT_EQ(cellsOf(GetParam().text), GetParam().cells);
}

// The emoji, the joiner, the modifier, the variation selector, the flag, the
// soft hyphen and the zero width space take what tmux 3.3 gave them; a
// family joined into one picture takes the cells of its pictures, as a
// terminal that does not join them draws it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Cells,
    ::testing::Values(
        CellsCase{"ascii", "look at dresser", 15}, CellsCase{"precomposedAccent", "caf\u00e9", 4},
        CellsCase{"combiningAccent", "cafe\u0301", 4}, CellsCase{"ideographs", "\u65e5\u672c", 4},
        CellsCase{"fullwidthLetter", "\uff21", 2}, CellsCase{"kanaVoicedMark", "\u304b\u3099", 2},
        CellsCase{"hangulSyllable", "\ud55c", 2},
        CellsCase{"hangulJamoJoinIntoOneSyllable", "\u1100\u1161\u11a8", 2},
        CellsCase{"emoji", "\U0001f44d", 2},
        CellsCase{"emojiWithModifier", "\U0001f44d\U0001f3fd", 4},
        CellsCase{"joinedFamily", "\U0001f468\u200d\U0001f469\u200d\U0001f467", 6},
        CellsCase{"joinerBetweenLetters", "a\u200db", 2},
        CellsCase{"textHeartWithVariationSelector", "\u2764\ufe0f", 1},
        CellsCase{"flag", "\U0001f1eb\U0001f1f7", 2}, CellsCase{"softHyphen", "\u00ad", 1},
        CellsCase{"zeroWidthSpace", "a\u200bb", 2}, CellsCase{"controls", "a\x01\x7f\u0085", 1},
        CellsCase{"unassignedIdeograph", "\U0002fff0", 2},
        // What is no character shows as one replacement each run.
        CellsCase{"byteThatIsNoCharacter", "a\xff", 2},
        CellsCase{"characterCutShort", "\xe2\x82z", 2}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct DecodeCase {
  const char* name;
  std::string bytes;
  char32_t code;
  std::size_t size;
  bool incomplete;  // of the whole bytes: more of the character may come
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.name;
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, TakesTheLongestRunThatCouldBeACharacter) {
  const DecodeCase& c = GetParam();
  const DecodedCharacter decoded = decodeCharacter(c.bytes, 0);
  EXPECT_EQ(decoded.code, c.code);
  EXPECT_EQ(decoded.size, c.size);
  EXPECT_EQ(isIncompleteCharacter(c.bytes), c.incomplete);
}

constexpr char32_t REPLACED = 0xfffd;

INSTANTIATE_TEST_SUITE_P(
    Bytes, Decode,
    ::testing::Values(DecodeCase{"ascii", "a", 'a', 1, false},
                      DecodeCase{"twoBytes", "\xc3\xa9", 0xe9, 2, false},
                      DecodeCase{"threeBytes", "\xe6\x97\xa5", 0x65e5, 3, false},
                      DecodeCase{"fourBytes", "\xf0\x9f\x91\x8d", 0x1f44d, 4, false},
                      DecodeCase{"leadAlone", "\xe6", REPLACED, 1, true},
                      DecodeCase{"twoOfThree", "\xe6\x97", REPLACED, 2, true},
                      DecodeCase{"threeOfFour", "\xf0\x9f\x91", REPLACED, 3, true},
                      DecodeCase{"brokenByALetter", "\xe6\x97z", REPLACED, 2, false},
                      DecodeCase{"continuationAlone", "\x80", REPLACED, 1, false},
                      DecodeCase{"overlongSlash", "\xc0\xaf", REPLACED, 1, false},
                      DecodeCase{"overlongThreeBytes", "\xe0\x80\x80", REPLACED, 1, false},
                      DecodeCase{"surrogate", "\xed\xa0\x80", REPLACED, 1, false},
                      DecodeCase{"beyondTheLastCodePoint", "\xf4\x90\x80\x80", REPLACED, 1, false},
                      DecodeCase{"lastCodePoint", "\xf4\x8f\xbf\xbf", 0x10ffff, 4, false},
                      DecodeCase{"neverALead", "\xff", REPLACED, 1, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Controls, AreTheC0AndC1Controls) {
  for (const char32_t code : {0x00U, 0x1bU, 0x1fU, 0x7fU, 0x80U, 0x9bU, 0x9fU}) {
    EXPECT_TRUE(isControl(code)) << static_cast<unsigned>(code);
  }
  for (const char32_t code : {0x20U, 0x7eU, 0xa0U, 0xadU, 0x200bU}) {
    EXPECT_FALSE(isControl(code)) << static_cast<unsigned>(code);
  }
}

// A character and every character of no width after it are one to the
// cursor, whatever their bytes; a character that takes a cell starts anew.
TEST(Characters, StepBackAndFindTheirStart) {
  // e + acute, a Hangul syllable typed as its three letters, a heart with
  // its variation selector, an ideograph, x
  const std::string text = "e\u0301\u1100\u1161\u11a8\u2764\ufe0f\u65e5x";
  const std::vector<std::size_t> starts = {0, 3, 12, 18, 21, 22};
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_EQ(previousCluster(text, starts[i]), starts[i - 1]);
    EXPECT_EQ(endOfCluster(text, starts[i - 1]), starts[i]);
    for (std::size_t at = starts[i - 1]; at < starts[i]; ++at) {
      EXPECT_EQ(startOfCluster(text, at), starts[i - 1]) << at;
    }
  }
  EXPECT_EQ(previousCluster(text, 0), 0U);
  EXPECT_EQ(startOfCluster(text, text.size()), text.size());
  EXPECT_EQ(endOfCluster(text, text.size()), text.size());
  // Emoji joined into one picture are pictures one by one; the joiner goes
  // with the one before it.
  const std::string family = "\U0001f468\u200d\U0001f469";
  EXPECT_EQ(endOfCluster(family, 0), 7U);
  EXPECT_EQ(endOfCluster(family, 7), family.size());
  EXPECT_EQ(UNICODE_VERSION, "15.0.0");
}

}  // namespace
}  // namespace tallowmere
