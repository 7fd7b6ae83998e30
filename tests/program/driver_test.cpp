// The game as a whole: the title, the resume question, the fixed chain of
// cutscenes and levels, and the checkpoint written after each stage.
#include "program/driver.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/transcript.h"
#include "files/durable_file.h"
#include "files/file.h"
#include "scenes/scene_openings.h"
#include "story/story_texts.h"
#include "support/scratch_folder.h"
#include "support/scripted_console.h"
#include "support/texts.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::command;
using testing::crashShown;
using testing::entered;
using testing::fallShown;
using testing::INPUT_ENDS;
using testing::introShown;
using testing::readFile;
using testing::sameWaits;
using testing::ScriptedConsole;
using testing::typedOut;
using testing::wrapped;
using testing::writeFile;

const std::string ENTER = entered("");
const std::string END = "{eof}";

// The colours, then the title screen with Enter already typed: no frame is drawn.
const std::string TITLE = "{colours}{key? yes}" + ENTER + "{clear}";
const std::string QUESTION = "Would you like to load your progress? (Type Y or N)\n";
const std::string LOADED = "Loaded successfully\n";

std::string answered(char answer) {
  return QUESTION + "{in:" + std::string(1, answer) + "}{clear}";
}

const std::string BEDROOM = testing::BEDROOM_OPENING;
const std::string CAR = testing::CAR_OPENING;
// The lake up to its first prompt, every wait having found the input over.
const std::string LAKE_AT_THE_END_OF_INPUT =
    "Lake\n" +
    typedOut(
        "You can hear a squelching noise behind you. Dad isn't dead. It was foolish to "
        "believe otherwise.",
        60) +
    END +
    typedOut(
        "\"YOU BETTER FISH, BOY\", Dad bellows. You hear a clicking noise, as if he were "
        "fumbling with the trigger\n"
        "of a pistol.",
        60) +
    END +
    typedOut(
        "You can only turn your head a few degrees. Enough to see a fishing pole. You throw "
        "up in your mouth and\n"
        "swallow some mud. It takes a few tries, but you grab the pole "
        "with your broken arm.",
        60) +
    END + INPUT_ENDS;

// The input of a whole game, stage by stage.
const std::string TITLE_KEY = "\n";
const std::string INTRO_ENTERS(7, '\n');
const std::string HOUSE_PLAY =
    "look inventory\ngo to hallway\nshoot tile\ngo to room\nread to dresser\npry lock\n"
    "go to hallway\nuse lamp\n";
const std::string FALL_ENTERS(6, '\n');
const std::string CAR_PLAY =
    "look inventory\nturn on radio\n\n\nshift gear\nopen glovebox\nswitch airbag\n"
    "unbuckle dad\nshift gear\n";
const std::string CRASH_ENTERS(6, '\n');

// The game in a fresh folder that holds the shipped title card.
class Game : public testing::InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    std::filesystem::copy_file(TITLE_CARD_FILE, "title.txt");
  }

  std::string play(const std::string& input) {
    testing::ScriptedScreen screen(input);
    {
      Console console(screen);
      EXPECT_EQ(runGame(GameSetup(console)), 0);
      quit = console.quitting();
    }
    unread = screen.unread();
    return screen.transcript();
  }

  // Plays `input` keeping a transcript, begun at a fixed time, in a file of
  // its own; returns the file's content.
  std::string playKeepingTranscript(const std::string& input, int columns = 0) {
    const File file(std::tmpfile());
    EXPECT_TRUE(file);
    {
      std::tm started{};
      started.tm_year = 126;
      started.tm_mon = 11;
      started.tm_mday = 17;
      started.tm_hour = 21;
      started.tm_min = 4;
      started.tm_sec = 5;
      Transcript transcript(file.get(), "1.0", started);
      // The key comes during the first sweep of the fish, so the title is
      // drawn.
      ScriptedConsole console(input, 1);
      console.setScreenColumns(columns);
      console.keepTranscript(transcript);
      EXPECT_EQ(runGame(GameSetup(console)), 0);
    }
    std::rewind(file.get());
    std::string kept;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
      kept.append(chunk.data(), got);
    }
    return kept;
  }

  std::string savefile() const {
    return std::filesystem::exists("savefile.txt") ? readFile("savefile.txt") : "(none)";
  }

  // The shipped card: its first 18 lines, a pause, 6 more, a pause, and the
  // wait for Enter.
  static std::string card(const std::string& wait) {
    const std::string text = readFile(TITLE_CARD_FILE);
    std::string shown;
    std::size_t start = 0;
    for (int line = 1; line <= 24; ++line) {
      const std::size_t end = text.find('\n', start) + 1;
      shown += text.substr(start, end - start);
      start = end;
      if (line == 18 || line == 24) {
        shown += "{sleep 1000}";
      }
    }
    return shown + wait;
  }

  std::string unread;
  bool quit = false;
};

TEST_F(Game, AWholePlaythroughFromAFreshStart) {
  std::string input = readFile(TRANSCRIPT_DIR "/playthrough.in");
  input.erase(0, input.find('\n') + 1);  // its first line says what it plays
  const std::string played = play(input);
  // After a deliberate change of the story, the regenerate-transcripts target
  // rewrites the expected file, for review in the diff.
  if (std::getenv("TALLOWMERE_REGENERATE_TRANSCRIPTS") != nullptr) {
    testing::writeFile(TRANSCRIPT_DIR "/playthrough.out", played);
  }
  EXPECT_TRANSCRIPT(readFile(TRANSCRIPT_DIR "/playthrough.out"), played);
  EXPECT_TRUE(unread.empty());
  EXPECT_FALSE(quit);
  // Finishing the game leaves the next start asking nothing.
  EXPECT_EQ(savefile(), "0");
}

// The player's transcript of the same game: plain text, the title once, each
// command after its prompt, an empty line for a clear; and the same on any
// window, whose rows are not the story's.
TEST_F(Game, AWholePlaythroughKeepsItsTranscript) {
  std::string input = readFile(TRANSCRIPT_DIR "/playthrough.in");
  input.erase(0, input.find('\n') + 1);
  const std::string kept = playKeepingTranscript(input);
  if (std::getenv("TALLOWMERE_REGENERATE_TRANSCRIPTS") != nullptr) {
    testing::writeFile(TRANSCRIPT_DIR "/playthrough.transcript", kept);
  }
  EXPECT_TRANSCRIPT(readFile(TRANSCRIPT_DIR "/playthrough.transcript"), kept);
  EXPECT_TRUE(kept.starts_with("Tallowmere 1.0 transcript, 2026-12-17 21:04:05\n\nTALLOWMERE\n"));
  EXPECT_EQ(kept.find('\x1b'), std::string::npos);
  std::filesystem::remove("savefile.txt");
  EXPECT_EQ(playKeepingTranscript(input, 30), kept);
}

TEST_F(Game, EachFinishedStageWritesItsCheckpoint) {
  // Each game ends at the first prompt of the next stage; the end of input
  // there writes nothing more.
  EXPECT_TRANSCRIPT(TITLE + introShown(sameWaits(ENTER, 7)) + "{clear}" + BEDROOM + INPUT_ENDS,
                    play(TITLE_KEY + INTRO_ENTERS));
  EXPECT_EQ(savefile(), "1");
  std::filesystem::remove("savefile.txt");

  const std::string afterHouse = play(TITLE_KEY + INTRO_ENTERS + HOUSE_PLAY);
  EXPECT_EQ(savefile(), "2");
  EXPECT_TRUE(
      afterHouse.ends_with("{clear}" + fallShown(sameWaits(END, 5), card(END)) + CAR + INPUT_ENDS));
  std::filesystem::remove("savefile.txt");

  const std::string afterCar = play(TITLE_KEY + INTRO_ENTERS + HOUSE_PLAY + FALL_ENTERS + CAR_PLAY);
  EXPECT_EQ(savefile(), "3");
  EXPECT_TRUE(
      afterCar.ends_with("{clear}" + crashShown(sameWaits(END, 6)) + LAKE_AT_THE_END_OF_INPUT));
  EXPECT_TRUE(quit);
}

TEST_F(Game, ResumingAtTwoGoesToTheFallAndACarWithNothingInIt) {
  writeFile("savefile.txt", "2");
  // The newline after the answer is taken by the first wait for Enter.
  EXPECT_TRANSCRIPT(TITLE + answered('y') + LOADED + fallShown(sameWaits(ENTER, 5), card(ENTER)) +
                        CAR + command("look inventory", "You are holding:\n") + INPUT_ENDS,
                    play("\ny\n\n\n\n\n\nlook inventory\n"));
  EXPECT_EQ(savefile(), "2");
}

TEST_F(Game, DecliningPlaysTheWholeChainAndFirstWritesOne) {
  writeFile("savefile.txt", "3");
  EXPECT_TRANSCRIPT(
      TITLE + answered('N') + introShown(sameWaits(ENTER, 7)) + "{clear}" + BEDROOM + INPUT_ENDS,
      play("\nN\n" + std::string(6, '\n')));
  EXPECT_EQ(savefile(), "1");
}

TEST_F(Game, ResumingAtOneGoesStraightToTheBedroomWhosePromptGetsTheAnswersNewline) {
  writeFile("savefile.txt", "1");
  EXPECT_TRANSCRIPT(TITLE + answered('y') + LOADED + BEDROOM + ">" + ENTER + INPUT_ENDS,
                    play("\ny\n"));
  EXPECT_EQ(savefile(), "1");
  EXPECT_TRUE(quit);
}

TEST_F(Game, ResumingAtThreeEndingAtTheFirstFishWritesNothing) {
  writeFile("savefile.txt", "3");
  EXPECT_TRANSCRIPT(TITLE + answered('y') + LOADED + crashShown({ENTER, END, END, END, END, END}) +
                        LAKE_AT_THE_END_OF_INPUT,
                    play("\ny\n"));
  EXPECT_EQ(savefile(), "3");
  EXPECT_TRUE(quit);
}

TEST_F(Game, AnUnknownCheckpointAcceptedEndsTheGameRightAfterLoading) {
  for (const char* checkpoint : {"7", "-1", "99999999999999999999"}) {
    SCOPED_TRACE(checkpoint);
    writeFile("savefile.txt", checkpoint);
    EXPECT_TRANSCRIPT(TITLE + answered('Y') + LOADED, play("\nY\nlook around\n"));
    EXPECT_EQ(unread, "\nlook around\n");
    EXPECT_FALSE(quit);
    EXPECT_EQ(savefile(), checkpoint);
    EXPECT_EQ(folderContents(), (std::set<std::string>{"savefile.txt", "title.txt"}));
  }
}

TEST_F(Game, TheEndOfInputAtTheResumeQuestionEndsTheGameSilently) {
  writeFile("savefile.txt", "3");
  EXPECT_TRANSCRIPT(TITLE + QUESTION + END, play("\n"));
  EXPECT_TRUE(quit);
  EXPECT_EQ(savefile(), "3");
}

// A checkpoint not kept is told once, at the top of the screen after it
// (here the first room's), where the player sees it; the rest of the game
// is played as ever, and no later checkpoint tells it again.
TEST_F(Game, ACheckpointNotKeptIsToldOnceAtTheTopOfTheNextScreen) {
  // A folder where a save's temporary file goes: no progress to read, and
  // every save fails.
  std::filesystem::create_directory("savefile.txt.saving");
  const std::string notice = "Your progress could not be saved (" +
                             replaceFileDurably("savefile.txt", "1").failure + ").\n\n";
  EXPECT_TRANSCRIPT(
      TITLE + introShown(sameWaits(ENTER, 7)) + "{clear}" + notice + BEDROOM + INPUT_ENDS,
      play(TITLE_KEY + INTRO_ENTERS));

  std::string input = readFile(TRANSCRIPT_DIR "/playthrough.in");
  input.erase(0, input.find('\n') + 1);
  std::string expected = readFile(TRANSCRIPT_DIR "/playthrough.out");
  expected.insert(expected.find(BEDROOM), notice);
  EXPECT_TRANSCRIPT(expected, play(input));
  EXPECT_FALSE(std::filesystem::exists("savefile.txt"));
}

// Plain lines the game chose for the desktop's screen reader are told in one
// line before the title, and the game goes on as with --plain.
TEST_F(Game, PlainLinesForAScreenReaderAreToldBeforeTheTitle) {
  const auto playPlain = [](bool forScreenReader) {
    ScriptedConsole console(TITLE_KEY + INTRO_ENTERS, 1);
    console.screen().setFeatures({.colours = true, .linesOnly = true});
    console.screen().setClears(Clears::EMPTY_LINE);
    GameSetup setup(console);
    setup.plainForScreenReader = forScreenReader;
    runGame(std::move(setup));
    return console.transcript();
  };
  const std::string asked = playPlain(false);
  std::filesystem::remove("savefile.txt");
  const std::string told = playPlain(true);
  const std::string line =
      "A screen reader is listening, so the story is told in plain lines (--no-plain turns them "
      "off).\n\n";
  ASSERT_TRUE(asked.starts_with("{colours}{key? no}TALLOWMERE\n")) << asked;
  EXPECT_TRANSCRIPT("{colours}" + line + asked.substr(std::string_view("{colours}").size()), told);
}

#ifndef _WIN32
// The game resumed at its last checkpoint, in a folder the player may read
// but not write, played to its end in a child process as such a player (root
// may write anything, so as root the child becomes "nobody"): the transcript,
// or nothing when the child could not play.
std::optional<std::string> playedWithoutRights(const std::string& input, bool ownScreen) {
  int fromChild[2];
  if (pipe(fromChild) != 0) {
    return std::nullopt;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(fromChild[0]);
    constexpr uid_t NOBODY = 65534;
    if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
      _exit(1);
    }
    ScriptedConsole console(input);
    ScreenFeatures features = console.features();
    features.ownScreen = ownScreen;
    console.screen().setFeatures(features);
    runGame(GameSetup(console));
    const std::string& played = console.transcript();
    _exit(write(fromChild[1], played.data(), played.size()) == static_cast<ssize_t>(played.size())
              ? 0
              : 1);
  }
  close(fromChild[1]);
  std::string played;
  std::array<char, 4096> chunk{};
  ssize_t got = 0;
  while ((got = read(fromChild[0], chunk.data(), chunk.size())) > 0) {
    played.append(chunk.data(), static_cast<std::size_t>(got));
  }
  close(fromChild[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return played;
}

// The first checkpoint not kept may be the last, after the credits: on a
// screen of the game's own, which goes away with the game, the notice then
// waits for Enter; elsewhere it stays where it is written.
TEST_F(Game, ACheckpointNotKeptAfterTheCreditsWaitsForEnterOnTheGamesOwnScreen) {
  writeFile("savefile.txt", "3");
  std::filesystem::permissions(
      folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  // From the crash on: the newline after the answer is the first wait's.
  std::string fromTheCrash = readFile(TRANSCRIPT_DIR "/playthrough.in");
  fromTheCrash.erase(0, fromTheCrash.rfind("shift gear\n") + std::string("shift gear\n\n").size());
  const std::string notice = "Your progress could not be saved (Permission denied).\n\n";
  for (const bool ownScreen : {true, false}) {
    SCOPED_TRACE(ownScreen ? "on the game's own screen" : "on a screen that stays");
    const std::optional<std::string> played =
        playedWithoutRights("\ny\n" + fromTheCrash + "\n", ownScreen);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->find(notice), played->rfind(notice));
    EXPECT_TRUE(played->ends_with("{sleep 100}" + notice + (ownScreen ? ENTER : std::string())))
        << played->substr(played->size() - std::min<std::size_t>(played->size(), 200));
  }
  EXPECT_EQ(savefile(), "3");
}
#endif

TEST_F(Game, TheEndOfInputAtTheTitleLeavesEveryWaitToEndAtOnce) {
  const std::string titleAtTheEnd = "{colours}{key? yes}{eof}{clear}";
  // Without a checkpoint the opening plays through unattended, so its
  // checkpoint is written before the bedroom's prompt ends the game.
  EXPECT_TRANSCRIPT(
      titleAtTheEnd + introShown(sameWaits(END, 7)) + "{clear}" + BEDROOM + INPUT_ENDS, play(""));
  EXPECT_EQ(savefile(), "1");

  writeFile("savefile.txt", "2");
  EXPECT_TRANSCRIPT(titleAtTheEnd + QUESTION + END, play(""));
  EXPECT_EQ(savefile(), "2");
}

}  // namespace
}  // namespace tallowmere
