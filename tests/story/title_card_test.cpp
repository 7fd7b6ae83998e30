// The title card read from title.txt: two parts with their pauses, short,
// long and odd files, the missing file, and the folders it is looked for in.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "story/story.h"
#include "support/scratch_folder.h"
#include "support/scripted_console.h"
#include "support/texts.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::entered;
using testing::ScriptedConsole;
using testing::writeFile;

const std::string PAUSE = "{sleep 1000}";

// Lines "line 1\n" to "line <last>\n".
std::string lines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    text += "line " + std::to_string(i) + "\n";
  }
  return text;
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) {
    all += text;
  }
  return all;
}

// A line of `length` characters that are not all alike, without its newline.
std::string longLine(std::size_t length) {
  std::string line;
  for (std::size_t i = 0; i < length; ++i) {
    line += static_cast<char>('a' + i % 26);
  }
  return line;
}

struct CardCase {
  const char* name;
  std::optional<std::string> file;  // none: there is no title.txt
  std::string shown;                // what appears before the wait for Enter
};

void PrintTo(const CardCase& c, std::ostream* out) {
  *out << c.name;
}

class TitleCard : public testing::InScratchFolder,
                  public ::testing::WithParamInterface<CardCase> {};

TEST_P(TitleCard, ShowsTheFileInTwoPartsThenWaitsForEnter) {
  if (GetParam().file) {
    writeFile("title.txt", *GetParam().file);
  }
  ScriptedConsole console("I pressed Enter\nnext\n");
  Game game{console};
  showTitleCard(game);
  EXPECT_TRANSCRIPT(GetParam().shown + entered("I pressed Enter"), console.transcript());
  EXPECT_EQ(console.unread(), "next\n");
}

const std::string NUL_LINE = std::string("ab\0cd\n", 6);

// Every byte value 1 to 255 but the newline, ten times over, then a zero byte.
std::string binaryBytes() {
  std::string bytes;
  for (int round = 0; round < 10; ++round) {
    for (int value = 1; value < 256; ++value) {
      if (value != '\n') {
        bytes += static_cast<char>(value);
      }
    }
  }
  return bytes + '\0' + "tail";
}
const std::string BINARY = binaryBytes();

// What the card shows of it: reads of 199 bytes, each printed up to a zero
// byte; at the end of the file the last read is shown again. On Windows a
// file read as text ends at its first Ctrl-Z byte, the old end-of-file mark.
std::string binaryShown() {
#ifdef _WIN32
  const std::string readable = BINARY.substr(0, BINARY.find('\x1a'));
#else
  const std::string& readable = BINARY;
#endif
  std::string shown;
  std::string last;
  for (int read = 0; read < 24; ++read) {
    const std::size_t at = static_cast<std::size_t>(read) * 199;
    if (at < readable.size()) {
      last = readable.substr(at, 199);
      last = last.substr(0, last.find('\0'));
    }
    shown += last;
    if (read == 17 || read == 23) {
      shown += PAUSE;
    }
  }
  return shown;
}
const std::string BINARY_SHOWN = binaryShown();

INSTANTIATE_TEST_SUITE_P(
    Files, TitleCard,
    ::testing::Values(
        CardCase{"exactly24Lines", lines(1, 24), lines(1, 18) + PAUSE + lines(19, 24) + PAUSE},
        CardCase{"linesAfterThe24thAreNeverShown", lines(1, 30),
                 lines(1, 18) + PAUSE + lines(19, 24) + PAUSE},
        // Every read past the end prints the last line again.
        CardCase{"twentyLines", lines(1, 20),
                 lines(1, 18) + PAUSE + lines(19, 20) + repeated("line 20\n", 4) + PAUSE},
        CardCase{"twentyLinesTheLastWithoutItsNewline", lines(1, 19) + "line 20",
                 lines(1, 18) + PAUSE + lines(19, 19) + repeated("line 20", 5) + PAUSE},
        CardCase{"emptyFile", "", PAUSE + PAUSE},
        CardCase{"missingFile", std::nullopt, "File could not be opened\n"},
        // 450 characters are read as 199, 199, and 52 with the newline: three
        // of the 24 reads, so the card ends three lines early.
        CardCase{"longLineInPieces", longLine(450) + "\n" + lines(2, 30),
                 longLine(450) + "\n" + lines(2, 16) + PAUSE + lines(17, 22) + PAUSE},
        CardCase{"lineOf198TakesOneRead", longLine(198) + "\n" + lines(2, 24),
                 longLine(198) + "\n" + lines(2, 18) + PAUSE + lines(19, 24) + PAUSE},
        CardCase{"lineOf199LeavesItsNewlineForTheNextRead", longLine(199) + "\n" + lines(2, 24),
                 longLine(199) + "\n" + lines(2, 17) + PAUSE + lines(18, 23) + PAUSE},
        // A line is printed as text, so it ends at its first zero byte, also
        // when it is printed again past the end of the file.
        CardCase{"zeroBytesCutALine", NUL_LINE + lines(2, 24),
                 "ab" + lines(2, 18) + PAUSE + lines(19, 24) + PAUSE},
        CardCase{"zeroByteInTheLastLine", "first\n" + NUL_LINE,
                 "first\n" + repeated("ab", 17) + PAUSE + repeated("ab", 6) + PAUSE},
        CardCase{"zeroByteFirst", std::string("\0hidden\n", 8) + lines(2, 24),
                 lines(2, 18) + PAUSE + lines(19, 24) + PAUSE},
        // Lines of 10,000 characters: each of the 24 reads takes 199 of them.
        CardCase{"hugeLines", repeated(longLine(10'000) + "\n", 30),
                 longLine(199UL * 18) + PAUSE + longLine(199UL * 24).substr(199UL * 18) + PAUSE},
        // A binary file: bytes shown as they come, in reads of 199, up to a
        // newline byte or a zero byte.
        CardCase{"binary", BINARY, BINARY_SHOWN}),
    [](const auto& row) { return std::string(row.param.name); });

class TitleCardPauses : public testing::InScratchFolder {};

TEST_F(TitleCardPauses, OnlyACardThatWasReadPauses) {
  {
    ScriptedConsole console("\n");
    Game game{console};
    showTitleCard(game);
    EXPECT_EQ(console.elapsedMs(), 0);
  }
  writeFile("title.txt", lines(1, 24));
  ScriptedConsole console("\n");
  Game game{console};
  showTitleCard(game);
  EXPECT_EQ(console.elapsedMs(), 2000);
}

// A folder named title.txt cannot be read, wherever it opens: it is no card,
// so the message shows, without pauses, or the next folder's card does.
TEST_F(TitleCardPauses, AFolderNamedTitleTxtIsNoCard) {
  std::filesystem::create_directory("title.txt");
  {
    ScriptedConsole console("\n");
    Game game{console};
    showTitleCard(game);
    EXPECT_TRANSCRIPT("File could not be opened\n" + entered(""), console.transcript());
  }
  std::filesystem::create_directory("program");
  writeFile("program/title.txt", lines(1, 24));
  ScriptedConsole console("\n");
  Game game{console};
  game.setup.cardFolders = {std::filesystem::path(), "program"};
  showTitleCard(game);
  EXPECT_TRANSCRIPT(lines(1, 18) + PAUSE + lines(19, 24) + PAUSE + entered(""),
                    console.transcript());
}

TEST_F(TitleCardPauses, TheEndOfInputEndsTheWait) {
  writeFile("title.txt", lines(1, 24));
  ScriptedConsole console("");
  Game game{console};
  showTitleCard(game);
  EXPECT_TRANSCRIPT(lines(1, 18) + PAUSE + lines(19, 24) + PAUSE + "{eof}", console.transcript());
  EXPECT_FALSE(console.quitting());
}

// Where the card is looked for: the folders a front end names, in order; here
// the working folder, the program's folder and an installed data folder, each
// given a card of its own.
enum CardFolder : int { WORKING = 1, BESIDE_PROGRAM = 2, INSTALLED = 4 };

struct SearchCase {
  const char* name;
  int foldersWithACard;   // CardFolder flags
  const char* shownCard;  // the card that wins; none: the message
};

void PrintTo(const SearchCase& c, std::ostream* out) {
  *out << c.name;
}

class TitleCardSearch : public testing::InScratchFolder,
                        public ::testing::WithParamInterface<SearchCase> {};

TEST_P(TitleCardSearch, TheFirstFolderWithACardWins) {
  // An install under a prefix of its own: the program in games/, and the
  // working folder elsewhere.
  const std::filesystem::path programFolder = folder() / "prefix" / "games";
  const std::vector<std::filesystem::path> folders = {
      std::filesystem::path(), programFolder, programFolder / ".." / "share" / "tallowmere"};
  const std::filesystem::path places[] = {"work", programFolder, folders[2]};
  const char* names[] = {"working", "beside", "installed"};
  for (const auto& place : places) {
    std::filesystem::create_directories(place);
  }
  for (int i = 0; i < 3; ++i) {
    if ((GetParam().foldersWithACard & (1 << i)) != 0) {
      writeFile((places[i] / "title.txt").string(), std::string(names[i]) + " card\n");
    }
  }
  std::filesystem::current_path("work");

  ScriptedConsole console("\n");
  Game game{console};
  game.setup.cardFolders = folders;
  showTitleCard(game);
  std::string shown = "File could not be opened\n";
  if (GetParam().shownCard != nullptr) {
    // A card of one line shows it again for each of the 24 reads.
    const std::string card = std::string(GetParam().shownCard) + " card\n";
    shown = repeated(card, 18) + PAUSE + repeated(card, 6) + PAUSE;
  }
  EXPECT_TRANSCRIPT(shown + entered(""), console.transcript());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, TitleCardSearch,
    ::testing::Values(SearchCase{"workingFolderOnly", WORKING, "working"},
                      SearchCase{"besideTheProgramOnly", BESIDE_PROGRAM, "beside"},
                      SearchCase{"installedFolderOnly", INSTALLED, "installed"},
                      SearchCase{"aPlayersOwnCardWins", WORKING | INSTALLED, "working"},
                      SearchCase{"besideTheProgramBeforeInstalled", BESIDE_PROGRAM | INSTALLED,
                                 "beside"},
                      SearchCase{"everywhere", WORKING | BESIDE_PROGRAM | INSTALLED, "working"},
                      SearchCase{"nowhere", 0, nullptr}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tallowmere
