// The progress file: what each content of savefile.txt and each answer at
// the resume question give, and saves that never lose the old checkpoint.
#include "program/resume.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/transcript.h"
#include "files/durable_file.h"
#include "files/file.h"
#include "support/scratch_folder.h"
#include "support/scripted_console.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::readFile;
using testing::ScriptedConsole;
using testing::writeFile;

const std::string QUESTION = "Would you like to load your progress? (Type Y or N)\n";
const std::string LOADED = "Loaded successfully\n";
// A checkpoint not kept, as told on a screen: a line, then an empty one.
std::string notSaved(const std::string& why) {
  return "Your progress could not be saved (" + why + ").\n\n";
}

// A progress file there but unreadable, as told on a screen, and the choice
// that follows.
std::string notRead(const std::string& why) {
  return "Your progress could not be read (" + why + ").\n\n";
}
const std::string REPLACE_QUESTION =
    "Start over and save over it? (Type Y, or N to play without saving)\n";

// One pass of the question: it is asked, one character is taken, and the
// screen is cleared after it.
std::string pass(char answer, const std::string& question = QUESTION) {
  return question +
         (answer == '\n' ? std::string("{in:\u21b5}\n") : "{in:" + std::string(1, answer) + "}") +
         "{clear}";
}

std::string passes(const std::string& answers) {
  std::string shown;
  for (const char answer : answers) {
    shown += pass(answer);
  }
  return shown;
}

struct ResumeCase {
  const char* name;
  std::optional<std::string> file;  // none: there is no savefile.txt
  std::string input;
  int level;
  std::string shown;
  std::string unread;
  bool quit;
};

void PrintTo(const ResumeCase& c, std::ostream* out) {
  *out << c.name;
}

class Resume : public testing::InScratchFolder, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Resume, GivesTheCheckpointAfterAskingWhenItIsNotZero) {
  const ResumeCase& row = GetParam();
  if (row.file) {
    writeFile("savefile.txt", *row.file);
  }
  const std::set<std::string> before = folderContents();
  testing::ScriptedScreen screen(row.input);
  {
    Console console(screen);
    Game game{console};
    EXPECT_EQ(loadLevel(game), row.level);
    EXPECT_EQ(console.quitting(), row.quit);
  }
  EXPECT_TRANSCRIPT(row.shown, screen.transcript());
  EXPECT_EQ(screen.unread(), row.unread);
  // Reading never changes the file.
  EXPECT_EQ(folderContents(), before);
  if (row.file) {
    EXPECT_EQ(readFile("savefile.txt"), *row.file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FileAndAnswer, Resume,
    ::testing::Values(
        // No number to resume from: nothing is asked and nothing is read.
        ResumeCase{"zero", "0", "y\n", 0, "", "y\n", false},
        ResumeCase{"missingFile", std::nullopt, "y\n", 0, "", "y\n", false},
        ResumeCase{"emptyFile", "", "y\n", 0, "", "y\n", false},
        ResumeCase{"letters", "abc", "y\n", 0, "", "y\n", false},
        ResumeCase{"signAlone", "-", "y\n", 0, "", "y\n", false},
        // One character decides; the rest of its line stays in the input.
        ResumeCase{"oneWithY", "1", "y\n", 1, pass('y') + LOADED, "\n", false},
        ResumeCase{"twoWithCapitalY", "2", "Y\n", 2, pass('Y') + LOADED, "\n", false},
        ResumeCase{"threeWithCapitalN", "3", "N\n", 0, pass('N'), "\n", false},
        ResumeCase{"sevenWithYes", "7", "yes\n", 7, pass('y') + LOADED, "es\n", false},
        ResumeCase{"minusOneWithSpaceThenN", "-1", " n\n", 0, passes(" n"), "\n", false},
        ResumeCase{"twoAmongWhiteSpaceWithNThenY", "  2\n", "ny\n", 0, pass('n'), "y\n", false},
        ResumeCase{"threeThenLettersAfterAWrongLine", "3abc", "abc\ny\n", 3,
                   passes("abc\ny") + LOADED, "\n", false},
        ResumeCase{"plusSign", "+2", "y\n", 2, pass('y') + LOADED, "\n", false},
        // Numbers beyond an int stop at its ends: checkpoints the game does not know.
        ResumeCase{"huge", "99999999999999999999", "y\n", INT_MAX, pass('y') + LOADED, "\n", false},
        ResumeCase{"hugeNegative", "-99999999999999999999", "Y\n", INT_MIN, pass('Y') + LOADED,
                   "\n", false},
        ResumeCase{"justPastTheLargestInt", "2147483648", "y\n", INT_MAX, pass('y') + LOADED, "\n",
                   false},
        ResumeCase{"smallestInt", "-2147483648", "y\n", INT_MIN, pass('y') + LOADED, "\n", false},
        // Without an answer the game ends, and nothing more is printed.
        ResumeCase{"binary",
                   std::string("\x7f"
                               "ELF\0\x01\xff"
                               "2",
                               8),
                   "y\n", 0, "", "y\n", false},
        ResumeCase{"zeroByteBeforeTheNumber",
                   std::string("\0"
                               "3",
                               2),
                   "y\n", 0, "", "y\n", false},
        ResumeCase{"endOfInput", "2", "", 0, QUESTION + "{eof}", "", true},
        ResumeCase{"endOfInputAfterWrongAnswers", "1", "x\n", 0, passes("x\n") + QUESTION + "{eof}",
                   "", true}),
    [](const auto& row) { return std::string(row.param.name); });

class ProgressFile : public testing::InScratchFolder {
 protected:
  // Saves on a scripted console, which must show nothing of it.
  void save(int level) {
    ScriptedConsole console("");
    Game game{console};
    saveLevel(game, level);
    EXPECT_EQ(console.transcript(), "");
  }

  const std::set<std::string> onlyTheSaveFile = {"savefile.txt"};
};

// A folder where the file goes cannot be read as one (the system's words for
// it differ: a folder on POSIX, no access on Windows). Told once; then the
// player starts over, and the saves fail as told; or plays without saving,
// and nothing is written; or the input ends, and so does the game.
#ifdef _WIN32
const std::string FOLDER_NOT_READ = "Permission denied";
#else
const std::string FOLDER_NOT_READ = "Is a directory";
#endif

TEST_F(ProgressFile, AFolderWhereTheFileGoesIsToldAndTheChoiceKept) {
  std::filesystem::create_directory("savefile.txt");
  const std::string notSavedWhy = replaceFileDurably("savefile.txt", "1").failure;
  struct Choice {
    const char* input;
    std::string shown;
    bool quit;
  };
  for (const Choice& choice :
       {Choice{"y\n", pass('y', REPLACE_QUESTION) + notSaved(notSavedWhy), false},
        Choice{" n\n", pass(' ', REPLACE_QUESTION) + pass('n', REPLACE_QUESTION), false},
        Choice{"", REPLACE_QUESTION + "{eof}", true}}) {
    SCOPED_TRACE(choice.input);
    testing::ScriptedScreen screen(choice.input);
    {
      Console console(screen);
      Game game{console};
      EXPECT_EQ(loadLevel(game), 0);
      EXPECT_EQ(console.quitting(), choice.quit);
      if (!choice.quit) {
        saveLevel(game, 1);
        saveLevel(game, 2);
      }
    }
    EXPECT_TRANSCRIPT(notRead(FOLDER_NOT_READ) + choice.shown, screen.transcript());
    EXPECT_TRUE(std::filesystem::is_directory("savefile.txt"));
    EXPECT_EQ(folderContents(), onlyTheSaveFile);
  }
}

TEST_F(ProgressFile, SavesExactlyTheDigits) {
  for (const auto& [level, text] :
       {std::pair{0, "0"}, std::pair{1, "1"}, std::pair{2, "2"}, std::pair{3, "3"},
        std::pair{-1, "-1"}, std::pair{INT_MIN, "-2147483648"}}) {
    SCOPED_TRACE(level);
    save(level);
    EXPECT_EQ(readFile("savefile.txt"), text);
    EXPECT_EQ(folderContents(), onlyTheSaveFile);
  }
}

TEST_F(ProgressFile, ASaveReplacesALongerFileWhole) {
  writeFile("savefile.txt", "12345\nand more\n");
  save(2);
  EXPECT_EQ(readFile("savefile.txt"), "2");
  EXPECT_EQ(folderContents(), onlyTheSaveFile);
}

// File modes, symbolic links and a player without rights to the folder are
// matters of a POSIX file system; the Windows file store has tests of its own.
#ifndef _WIN32
TEST_F(ProgressFile, ASaveKeepsThePermissionsOfTheFileItReplaces) {
  writeFile("savefile.txt", "1");
  std::filesystem::permissions(
      "savefile.txt", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  save(3);
  EXPECT_EQ(std::filesystem::status("savefile.txt").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(ProgressFile, ASaveReplacesASymbolicLinkInsteadOfWritingThroughIt) {
  writeFile("elsewhere.txt", "2");
  std::filesystem::create_symlink("elsewhere.txt", "savefile.txt");
  save(3);
  EXPECT_FALSE(std::filesystem::is_symlink("savefile.txt"));
  EXPECT_EQ(readFile("savefile.txt"), "3");
  EXPECT_EQ(readFile("elsewhere.txt"), "2");
  EXPECT_EQ(folderContents(), (std::set<std::string>{"elsewhere.txt", "savefile.txt"}));
}

#endif

// A save that fails leaves everything as it was, and the player is told
// why, in the system's words (each platform's tests of the replace hold
// them), once in a game: a later game tells it again.
TEST_F(ProgressFile, ASaveOverADirectoryLeavesItAndNothingElseAndIsToldOnce) {
  std::filesystem::create_directory("savefile.txt");
  writeFile("savefile.txt/inside", "kept");
  const std::string why = replaceFileDurably("savefile.txt", "1").failure;
  ASSERT_FALSE(why.empty());
  for (int game = 0; game < 2; ++game) {
    ScriptedConsole console("");
    Game played{console};
    EXPECT_TRUE(saveLevel(played, 1));
    EXPECT_FALSE(saveLevel(played, 2));
    EXPECT_EQ(console.transcript(), notSaved(why));
  }
  EXPECT_TRUE(std::filesystem::is_directory("savefile.txt"));
  EXPECT_EQ(readFile("savefile.txt/inside"), "kept");
  EXPECT_EQ(folderContents(), onlyTheSaveFile);
}

// Output into a pipe or a file keeps the story's bytes: the notice goes
// beside it, and the player's transcript has it as a screen shows it.
TEST_F(ProgressFile, BesideAnOutputOfTheStoryAloneTheNoticeGoesAside) {
  std::filesystem::create_directory("savefile.txt");
  const std::string why = replaceFileDurably("savefile.txt", "1").failure;
  const File kept(std::tmpfile());
  ASSERT_TRUE(kept);
  {
    Transcript transcript(kept.get(), "1.0", std::tm{});
    ScriptedConsole console("");
    console.screen().setFeatures({.storyOnly = true});
    console.keepTranscript(transcript);
    Game game{console};
    saveLevel(game, 1);
    saveLevel(game, 2);
    EXPECT_EQ(console.transcript(), "{aside:Your progress could not be saved (" + why + ").}");
    EXPECT_TRUE(console.screen().writes().empty());
  }
  std::rewind(kept.get());
  std::array<char, 256> text{};
  const std::size_t got = std::fread(text.data(), 1, text.size(), kept.get());
  EXPECT_TRUE(std::string_view(text.data(), got).ends_with("\n" + notSaved(why)));
}

#ifndef _WIN32
// Runs `play` in a child process as a player without rights to the folder's
// files: root may read and write anything, so as root the child becomes
// "nobody" first. Returns the child's exit status.
int withoutRights(const std::function<int()>& play) {
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t NOBODY = 65534;
    const bool dropped = geteuid() != 0 || (setgid(NOBODY) == 0 && setuid(NOBODY) == 0);
    _exit(dropped ? play() : 255);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

// A file the player may not read: told, and saved over only when the player
// says so. The folder is open to everyone, so a save may replace the file.
TEST_F(ProgressFile, AnUnreadableFileIsToldAndReplacedOnlyWhenThePlayerSaysSo) {
  for (const char answer : {'y', 'n'}) {
    SCOPED_TRACE(answer);
    writeFile("savefile.txt", "2");
    std::filesystem::permissions("savefile.txt", std::filesystem::perms::none);
    std::filesystem::permissions(folder(), std::filesystem::perms::all);
    // The child answers 0 when the player was told as expected.
    const int told = withoutRights([answer] {
      testing::ScriptedScreen screen(std::string(1, answer) + "\n");
      bool asExpected = false;
      {
        Console console(screen);
        Game game{console};
        asExpected = loadLevel(game) == 0 && !saveLevel(game, 1);
      }
      asExpected = asExpected && screen.transcript() ==
                                     notRead("Permission denied") + pass(answer, REPLACE_QUESTION);
      return asExpected ? 0 : 1;
    });
    EXPECT_EQ(told, 0);
    std::filesystem::permissions("savefile.txt", std::filesystem::perms::owner_read);
    EXPECT_EQ(readFile("savefile.txt"), answer == 'y' ? "1" : "2");
    EXPECT_EQ(folderContents(), onlyTheSaveFile);
  }
}

TEST_F(ProgressFile, ASaveInAFolderThatCannotBeWrittenKeepsTheOldCheckpoint) {
  writeFile("savefile.txt", "2");
  std::filesystem::permissions(
      folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  // The child answers 0 when the player was told why.
  EXPECT_EQ(withoutRights([] {
              ScriptedConsole console("");
              Game game{console};
              saveLevel(game, 3);
              return console.transcript() == notSaved("Permission denied") ? 0 : 1;
            }),
            0);
  EXPECT_EQ(readFile("savefile.txt"), "2");
  EXPECT_EQ(folderContents(), onlyTheSaveFile);
}

#endif

TEST_F(ProgressFile, WhatIsSavedIsWhatIsOfferedNextTime) {
  save(3);
  ScriptedConsole console("y\n");
  Game game{console};
  EXPECT_EQ(loadLevel(game), 3);
}

}  // namespace
}  // namespace tallowmere
