// The player's transcript and the plain lines of a screen reader, played by
// the real program: a whole game's transcript, one that a killed game leaves,
// a file that cannot be written; and --plain and a dumb terminal in a
// pseudo-terminal, with no escape byte and a title drawn once; and a session
// bus that never answers whether a screen reader runs.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>

#include "expected_output.h"
#include "game_process.h"
#include "support/transcript.h"

namespace tallowmere::e2e {
namespace {

// What follows a transcript's first line.
std::string afterHeading(const std::string& transcript) {
  return transcript.substr(transcript.find('\n') + 1);
}

// A whole game written into files: its transcript is the in-process game's,
// but for the time in its heading and for the title, which a key waiting
// from the start leaves undrawn.
TEST(Transcript, OfAWholeGameIsThePlayersRecord) {
  GameFolder folder;
  std::string input = readFile(TRANSCRIPT_DIR "/playthrough.in");
  input.erase(0, input.find('\n') + 1);
  const std::filesystem::path kept = folder.beside("transcript.txt");
  writeFile(kept, "an earlier game\n");
  GameProcess game(Streams::FILES, Command{{INSTANT_GAME, "--transcript", kept.string()}, {}, {}},
                   folder, input);
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not end";
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_EQ(game.errors(), "");

  // Appended, after a heading with the game, its version and the local time.
  const std::string transcript = readFile(kept);
  ASSERT_TRUE(transcript.starts_with("an earlier game\n")) << transcript;
  const std::string ours = transcript.substr(std::string_view("an earlier game\n").size());
  EXPECT_TRUE(std::regex_search(
      ours, std::regex("^Tallowmere " TALLOWMERE_VERSION
                       " transcript, [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\n")))
      << ours.substr(0, ours.find('\n'));
  std::string expected = afterHeading(readFile(TRANSCRIPT_DIR "/playthrough.transcript"));
  const std::size_t title = expected.find("TALLOWMERE\n");
  const std::string_view titleEnd = "if you need tips!\n\n";
  expected.erase(title, expected.find(titleEnd) + titleEnd.size() - title);
  EXPECT_TRANSCRIPT(expected, afterHeading(ours));
  // The screen had the same story, in the same bytes but for the title, the
  // clears and the rows the wrap rule made.
  EXPECT_NE(game.output().find("You are holding:\ngun\n>"), std::string::npos);
  EXPECT_NE(ours.find("You are holding:\ngun\n>go to hallway\n"), std::string::npos);
}

// Flushed as the game goes: a game killed at its first prompt leaves a
// transcript with everything it showed.
TEST(Transcript, SurvivesAKilledGame) {
  GameFolder folder;
  const std::filesystem::path kept = folder.beside("transcript.txt");
  GameProcess game(Streams::TERMINAL,
                   Command{{INSTANT_GAME, "--transcript", kept.string()}, {}, {}}, folder,
                   "\n" + std::string(7, '\n') + "look at dresser\n");
  ASSERT_TRUE(game.waitFor("strange angles.")) << game.tail();
  ASSERT_TRUE(game.waitFor(">", game.output().find("strange angles."))) << game.tail();
  kill(game.pid(), SIGKILL);
  ASSERT_TRUE(game.waitForExit());
  const std::string transcript = readFile(kept);
  EXPECT_EQ(transcript.find('\x1b'), std::string::npos);
  EXPECT_NE(transcript.find("Your Room\nYou find yourself in your room."), std::string::npos)
      << transcript;
  EXPECT_TRUE(
      transcript.ends_with(">look at dresser\n\nThe dresser is totally busted. The "
                           "dresser is at a strange angle. You can see something inside "
                           "but unfortunately you don't have experience pulling drawers "
                           "out of dressers at strange angles.\n>"))
      << transcript.substr(transcript.size() > 300 ? transcript.size() - 300 : 0);
}

// A file that cannot be written ends the program with one line and status
// 2, before the terminal or the progress file is touched.
TEST(Transcript, ThatCannotBeWrittenIsToldBeforeAnythingElse) {
  for (const char* path : {"no such folder/transcript.txt", "/"}) {
    GameFolder folder;
    folder.write("savefile.txt", "2");
    GameProcess game(Streams::TERMINAL, Command{{REAL_GAME, "--transcript", path}, {}, {}}, folder);
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << path;
    EXPECT_EQ(describeStatus(*status), describeStatus(2 << 8)) << path;
    EXPECT_TRUE(std::regex_match(
        game.output(), std::regex("tallowmere: cannot write the transcript to [^\n]+: [^\n]+\n")))
        << visible(game.output());
    EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes())) << path;
    EXPECT_EQ(folder.read("savefile.txt"), "2") << path;
  }
}

// Plain lines for a screen reader: not one escape byte from the title to
// the first room, the title drawn once however long it waits, each passage
// whole, and the terminal's own echo of what is typed.
TEST(Plain, SendsPlainLinesOnly) {
  GameFolder folder;
  GameProcess game(Streams::TERMINAL, Command{{REAL_GAME, "--plain"}, {}, {}}, folder);
  ASSERT_TRUE(game.waitFor("if you need tips!\n")) << game.tail();
  game.readFor(std::chrono::milliseconds(1200));
  EXPECT_EQ(countOf(game.output(), "TALLOWMERE"), 1U) << game.tail();
  game.type("x\n");
  // The opening's first passage comes whole, not a character at a time.
  ASSERT_TRUE(
      game.waitFor("The clock strikes three, sending echoing chimes through your "
                   "delapidated house."))
      << game.tail();
  game.type(std::string(7, '\n'));
  ASSERT_TRUE(game.waitFor("\n>")) << game.tail();
  game.type("look at dresser\n");
  ASSERT_TRUE(game.waitFor("strange angles.")) << game.tail();
  EXPECT_NE(game.output().find(">look at dresser\n"), std::string::npos) << game.tail();
  EXPECT_EQ(game.output().find(ESC), std::string::npos) << game.tail();
  game.endInput();
}

// A dumb terminal draws the title once too, and stands it still: no frame
// after frame scrolling past until a key comes. A pipe still gets the sweep.
TEST(Plain, ADumbTerminalDrawsTheTitleOnce) {
  GameFolder folder;
  GameProcess game(Streams::TERMINAL, Command{{REAL_GAME}, {}, {}, {{"TERM", "dumb"}}}, folder);
  ASSERT_TRUE(game.waitFor("if you need tips!\n")) << game.tail();
  game.readFor(std::chrono::milliseconds(1200));
  EXPECT_EQ(countOf(game.output(), "TALLOWMERE"), 1U) << game.tail();
  EXPECT_EQ(game.output().find(ESC), std::string::npos) << game.tail();

  GameFolder piped;
  GameProcess pipe(Streams::PIPES, REAL_GAME, piped);
  pipe.readFor(std::chrono::milliseconds(1200));
  EXPECT_GT(countOf(pipe.output(), "TALLOWMERE"), 8U);
}

}  // namespace
}  // namespace tallowmere::e2e

namespace tallowmere::e2e {
namespace {

// A session bus that takes connections and never says a word: the game asks
// it whether a screen reader runs, hears nothing, and after a fraction of a
// second starts on its own screen as ever. (Where the system has no sd-bus,
// nothing is asked.) An unbounded question would hold up the title for the
// library's own timeout, 25 seconds.
TEST(Plain, ASessionBusThatNeverAnswersLeavesTheGameAsEver) {
  GameFolder folder;
  const std::string socketPath = folder.beside("bus").string();
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listening, 4), 0);
  const std::string busAddress = "unix:path=" + socketPath;
  GameProcess game(
      Streams::TERMINAL,
      Command{{INSTANT_GAME}, {}, {}, {{"DBUS_SESSION_BUS_ADDRESS", busAddress.c_str()}}}, folder);
  game.setDeadline(std::chrono::milliseconds(3000));
  ASSERT_TRUE(game.waitFor("if you need tips!\n")) << game.tail();
  EXPECT_TRUE(game.output().starts_with("\x1b[?1049h")) << game.tail();
  game.endInput();
  close(listening);
}

}  // namespace
}  // namespace tallowmere::e2e
