// The title card found from any working folder: beside the program, or in the
// installed data folder of a prefix that may have been moved, also when the
// program is started through a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "game_process.h"

namespace tallowmere::e2e {
namespace {

namespace fs = std::filesystem;

// The card's banner line, and what shows in its place without a card.
constexpr std::string_view CARD_TEXT = "T   A   L   L   O   W   M   E   R   E";
constexpr std::string_view NO_CARD = "File could not be opened\n";

enum class Layout {
  BUILD_FOLDER,      // the program as built, its card copied beside it
  INSTALLED,         // prefix/games/ and prefix/share/tallowmere/
  INSTALLED_LINKED,  // the same, started through a link in another folder
  INSTALLED_WITHOUT_CARD,
};

struct CardRun {
  const char* name;
  Layout layout;
  bool cardShown;
};

void PrintTo(const CardRun& run, std::ostream* out) {
  *out << run.name;
}

// Puts the instant game where `layout` says, under `root`; returns the path
// to start it by.
std::string placeProgram(Layout layout, const fs::path& root) {
  if (layout == Layout::BUILD_FOLDER) {
    return INSTANT_GAME;
  }
  const fs::path games = root / "prefix" / "games";
  fs::create_directories(games);
  const fs::path program = games / "tallowmere";
  fs::copy_file(INSTANT_GAME, program);
  if (layout != Layout::INSTALLED_WITHOUT_CARD) {
    const fs::path data = games / DATA_FROM_PROGRAM;
    fs::create_directories(data);
    fs::copy_file(TITLE_CARD_FILE, data / "title.txt");
  }
  if (layout != Layout::INSTALLED_LINKED) {
    return program.string();
  }
  fs::create_directories(root / "bin");
  fs::create_symlink(program, root / "bin" / "tallowmere");
  return (root / "bin" / "tallowmere").string();
}

class TitleCardLocationTest : public ::testing::TestWithParam<CardRun> {};

TEST_P(TitleCardLocationTest, ResumedAtTheFallTheCardIsFoundFromAnEmptyFolder) {
  GameFolder folder;
  fs::remove(folder.play() / "title.txt");
  folder.write("savefile.txt", "2");
  const std::string program = placeProgram(GetParam().layout, folder.beside(""));

  GameProcess game(Streams::FILES, program.c_str(), folder, "\ny\n");
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not end at the end of its input";
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  const std::string& shown = game.output();
  EXPECT_NE(shown.find("Energizing the lamp"), std::string::npos) << game.tail();
  EXPECT_EQ(shown.find(CARD_TEXT) != std::string::npos, GetParam().cardShown) << game.tail();
  EXPECT_EQ(shown.find(NO_CARD) != std::string::npos, !GetParam().cardShown) << game.tail();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TitleCardLocationTest,
    ::testing::Values(CardRun{"besideTheProgram", Layout::BUILD_FOLDER, true},
                      CardRun{"installedUnderAPrefix", Layout::INSTALLED, true},
                      CardRun{"startedThroughALink", Layout::INSTALLED_LINKED, true},
                      CardRun{"nowhere", Layout::INSTALLED_WITHOUT_CARD, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tallowmere::e2e
