// The game's reads on a console whose lines the game edits itself: what the
// player sees, and that the game still gets what a terminal in line mode
// would give it, read by read.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/paced_text.h"
#include "game/game.h"
#include "input/command_reader.h"
#include "support/scripted_console.h"

namespace tallowmere {
namespace {

using testing::ScriptedConsole;

const std::string UP = "\x1b[A";
const std::string LEFT = "\x1b[D";
// The editor draws the whole line after each run of keys: from the start of
// the row, past what stands before the line (here the prompt ">"), with
// everything after it erased.
const std::string LINE_AFTER_PROMPT = "\r\x1b[C\x1b[J";

// What a game on a console of keys the game edits left behind: the
// transcript of what the game asked and got, and every byte the screen got.
struct Edited {
  std::string transcript;
  std::string screen;
  bool quit = false;
};

template <typename Part>
Edited playKeys(std::string keys, Part part) {
  ScriptedConsole console(std::move(keys));
  console.screen().setEditedLines();
  part(console);
  Edited played{console.transcript(), {}, console.quitting()};
  for (const testing::ScreenWrite& write : console.screen().writes()) {
    played.screen += write.bytes;
  }
  return played;
}

void commands(Console& console, int count) {
  Game game{console};
  for (int i = 0; i < count; ++i) {
    readCommand(game);
  }
}

// The game gets the line as edited; the screen shows the line as it stands
// after each run of keys (here, the whole of a line's keys come at once).
TEST(EditedInput, ACommandBroughtBackAndMendedIsReadAsEdited) {
  const Edited played = playKeys("look at dreser\r" + UP + LEFT + LEFT + "s\r",
                                 [](Console& console) { commands(console, 2); });
  EXPECT_EQ(played.transcript, ">{in:look at dreser\u21b5}\n\n>{in:look at dresser\u21b5}\n\n");
  EXPECT_EQ(played.screen, ">" + LINE_AFTER_PROMPT + "look at dreser\n\n>" + LINE_AFTER_PROMPT +
                               "look at dresser\n\n");
}

TEST(EditedInput, KeysAfterAnEnterWaitUnseenForTheNextRead) {
  const Edited played = playKeys("a b\rc d\r", [](Console& console) {
    commands(console, 1);
    console.write("answer\n");
    commands(console, 1);
  });
  EXPECT_EQ(played.screen, ">" + LINE_AFTER_PROMPT +
                               "a b\nSorry, I've never aed before\n\nanswer\n>" +
                               LINE_AFTER_PROMPT + "c d\nSorry, I've never ced before\n\n");
}

TEST(EditedInput, TheTitlesKeyTestSeesAKeyTypedAheadAndLeavesIt) {
  const Edited played = playKeys("x\r", [](Console& console) {
    EXPECT_TRUE(console.keyPressed());
    EXPECT_TRUE(console.keyPressed());
    flushLine(console);
  });
  EXPECT_EQ(played.transcript, "{key? yes}{key? yes}{in:x\u21b5}\n");
  EXPECT_EQ(played.screen, "\r\x1b[Jx\n");
}

TEST(EditedInput, ALineTypedDuringAPassageShowsAtItsWaitAndEndsIt) {
  const Edited played = playKeys("go\r", [](Console& console) {
    narrateAndWait(console, "Dad was back.", 40);
    console.write("next\n");
  });
  EXPECT_EQ(played.screen, "Dad was back.\r\x1b[13C\x1b[Jgo\nnext\n");
}

// A held-back clear goes out before the echo, and the editor starts at the
// top left.
TEST(EditedInput, TheEchoComesAfterAClearHeldBack) {
  const Edited played = playKeys("ab" + LEFT + "\r", [](Console& console) {
    console.write("Dad was back.");
    console.clear();
    flushLine(console);
  });
  EXPECT_EQ(played.screen, "Dad was back.\x1b[H\x1b[2J\r\x1b[Jab\n");
}

// A line longer than a read: the rest goes to the next read, with nothing
// more shown, as a terminal's line mode does.
TEST(EditedInput, ALongLineIsReadTwentyEightCharactersAtATime) {
  const std::string line = "look at the very old and busted dresser";
  const Edited played = playKeys(line + "\r", [](Console& console) { commands(console, 2); });
  EXPECT_EQ(played.transcript, ">{in:" + line.substr(0, 28) + "}\n>{in:" + line.substr(28) +
                                   "\u21b5}\nSorry, I've never teded before\n\n");
  EXPECT_EQ(played.screen,
            ">" + LINE_AFTER_PROMPT + line + "\n\n>Sorry, I've never teded before\n\n");
}

// The window resized while a line is typed: the line is drawn again for
// the new width, and the game gets it as typed.
TEST(EditedInput, AResizedWindowHasTheLineBeingTypedDrawnAgain) {
  const std::string line = "look at the dresser";
  ScriptedConsole console(line + "\r");
  console.screen().setEditedLines();
  console.setScreenColumns(20);
  console.screen().resizeAfter(line.size(), 12);
  commands(console, 1);
  EXPECT_EQ(console.transcript(), ">{in:" + line + "\u21b5}\n\n");
  std::string screen;
  for (const testing::ScreenWrite& write : console.screen().writes()) {
    screen += write.bytes;
  }
  // The line fills the prompt's row: the cursor goes to the next, and from
  // there back up for the narrower window.
  EXPECT_EQ(screen, ">" + LINE_AFTER_PROMPT + line + "\n\r\x1b[A\x1b[C\x1b[J" + line + "\n\n");
}

TEST(EditedInput, CtrlDOnAnEmptyLineIsTheEndOfInput) {
  const Edited played = playKeys("\x04", [](Console& console) { commands(console, 1); });
  EXPECT_TRUE(played.quit);
  EXPECT_EQ(played.transcript, ">{eof}\n");
}

// Ctrl-D after some text hands it over without a newline; the read goes on
// for the rest of the line, which Backspace cannot take back.
TEST(EditedInput, CtrlDAfterTextHandsTheTextOverAndTheReadGoesOn) {
  const Edited played =
      playKeys("look\x04\x7f at dresser\r", [](Console& console) { commands(console, 1); });
  EXPECT_EQ(played.transcript, ">{in:look at dresser\u21b5}\n\n");
  EXPECT_EQ(played.screen, ">" + LINE_AFTER_PROMPT + "look\r\x1b[5C\x1b[J at dresser\n\n");
}

}  // namespace
}  // namespace tallowmere
