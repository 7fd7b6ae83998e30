// The closing credits as the player sees them: when each credit appears, how
// far it is carried up the screen, and how long the whole roll lasts.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "story/story.h"
#include "support/scripted_console.h"

namespace tallowmere {
namespace {

using testing::ScriptedConsole;

constexpr std::string_view CREATED_BY = "\t\t\t\t\t\tCreated by Varnholt";
constexpr std::string_view THANKS = "\t\t\t\t\t\tThanks for playing.";

// One thing written to the screen, and the time on the game's clock when it
// was: a credit, or an empty line that carries everything above it one row up.
struct Shown {
  std::string text;
  long atMs;
};

// Reads a transcript of plain text and pauses back into what was shown when.
std::vector<Shown> timeline(std::string_view transcript) {
  std::vector<Shown> shown;
  long now = 0;
  while (!transcript.empty()) {
    if (transcript.starts_with("{sleep ")) {
      const std::size_t end = transcript.find('}');
      now += std::stol(std::string(transcript.substr(7, end - 7)));
      transcript.remove_prefix(end + 1);
    } else if (transcript.front() == '\n') {
      shown.push_back({"\n", now});
      transcript.remove_prefix(1);
    } else if (transcript.front() == '{') {
      // Any other marker (a clear, a read) is shown as it is.
      const std::size_t end = transcript.find('}') + 1;
      shown.push_back({std::string(transcript.substr(0, end)), now});
      transcript.remove_prefix(end);
    } else {
      const std::size_t end = transcript.find_first_of("{\n");
      shown.push_back({std::string(transcript.substr(0, end)), now});
      transcript.remove_prefix(end == std::string_view::npos ? transcript.size() : end);
    }
  }
  return shown;
}

class Credits : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedConsole console("left alone\n");
    Game game{console};
    rollCredits(game);
    shown = timeline(console.transcript());
    elapsedMs = console.elapsedMs();
    reads = console.reads();
    unread = console.unread();
  }

  // Where `text` is in the timeline; the end when it never shows.
  std::size_t indexOf(std::string_view text) const {
    std::size_t i = 0;
    while (i < shown.size() && shown[i].text != text) {
      ++i;
    }
    return i;
  }

  std::vector<Shown> shown;
  long elapsedMs = 0;
  long reads = 0;
  std::string unread;
};

TEST_F(Credits, EachCreditAppearsAfterItsSilenceAndIsCarriedUpTheScreen) {
  const std::size_t created = indexOf(CREATED_BY);
  const std::size_t thanks = indexOf(THANKS);
  ASSERT_LT(created, shown.size());
  ASSERT_LT(thanks, shown.size());
  // Five seconds of nothing, then forty quick empty lines bring up the first
  // credit; twenty slow ones carry it before the second, and fifty after.
  EXPECT_EQ(created, 40U);
  EXPECT_EQ(thanks - created - 1, 20U);
  EXPECT_EQ(shown.size() - thanks - 1, 50U);
  EXPECT_EQ(shown.front().atMs, 5'000);
  EXPECT_EQ(shown[created].atMs, 6'200);
  EXPECT_EQ(shown[thanks].atMs, 8'200);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i != created && i != thanks) {
      EXPECT_EQ(shown[i].text, "\n") << "only empty lines carry the credits, at " << i;
    }
  }
}

TEST_F(Credits, EveryLineLingersBeforeTheNext) {
  // 30 ms a line while the first credit comes up, 100 ms a line after it;
  // a credit is followed by its first line at once.
  ASSERT_FALSE(shown.empty());
  for (std::size_t i = 1; i < shown.size(); ++i) {
    const long pause = shown[i - 1].text != "\n" ? 0 : i - 1 < 40 ? 30 : 100;
    EXPECT_EQ(shown[i].atMs - shown[i - 1].atMs, pause) << "after line " << i - 1;
  }
  // The last line lingers too: the roll ends after its pause.
  EXPECT_EQ(elapsedMs - shown.back().atMs, 100);
  EXPECT_EQ(elapsedMs, 13'200);
}

TEST_F(Credits, ReadNothingAndClearNothing) {
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(unread, "left alone\n");
  for (const Shown& each : shown) {
    EXPECT_EQ(each.text.find('{'), std::string::npos) << "a marker in the credits: " << each.text;
  }
}

}  // namespace
}  // namespace tallowmere
