// The closing credits: two lines carried up by paced empty lines.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "story/story.h"
#include "support/scripted_console.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::ScriptedConsole;

std::string emptyLines(int count, int pauseMs) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "\n{sleep " + std::to_string(pauseMs) + "}";
  }
  return text;
}

TEST(Credits, RollWithTheirPausesAndClearNothing) {
  ScriptedConsole console("left alone\n");
  const ConsoleScope scope(console);
  Game game;
  rollCredits(game);
  EXPECT_TRANSCRIPT("{sleep 5000}" + emptyLines(40, 30) + "\t\t\t\t\t\tCreated by Varnholt" +
                        emptyLines(20, 100) + "\t\t\t\t\t\tThanks for playing." +
                        emptyLines(50, 100),
                    console.transcript());
  EXPECT_EQ(console.elapsedMs(), 13'200);
  EXPECT_EQ(console.reads(), 0);
  EXPECT_EQ(console.unread(), "left alone\n");
}

}  // namespace
}  // namespace tallowmere
