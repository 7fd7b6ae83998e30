// The durable replace on Windows: a save replaces the old file whole, and a
// save that cannot be made keeps the old file and leaves nothing behind; a
// killed save's temporary file is taken over, and another game's waited for.
#include "files/durable_file.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "support/scratch_folder.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::readFile;
using testing::writeFile;

// Closes a handle at the end of the scope.
struct OpenFile {
  HANDLE handle;
  ~OpenFile() {
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
    }
  }
};

// Another program has the file open and shares it with no one, as an editor
// or a virus scanner may: it can be neither read, written, replaced nor
// deleted until it is closed.
HANDLE holdWithoutSharing(const char* name) {
  return CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The system's message for `error`, as this system words it (Windows and
// Wine differ), without the full stop and line end it closes with.
std::string systemWords(DWORD error) {
  std::array<char, 512> message{};
  DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     message.data(), static_cast<DWORD>(message.size()), nullptr);
  while (length > 0 && std::string_view(".\r\n ").find(message[length - 1]) != std::string::npos) {
    --length;
  }
  return std::string(message.data(), length);
}

struct ReplaceCase {
  const char* name;
  std::optional<std::string> before;  // none: there is no savefile.txt
  bool held;                          // held open without sharing during the save
  bool replaced;
  std::string after;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
  *out << c.name;
}

class DurableFile : public testing::InScratchFolder,
                    public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(DurableFile, ReplacesTheWholeFileOrNothing) {
  const ReplaceCase& c = GetParam();
  if (c.before) {
    writeFile("savefile.txt", *c.before);
  }
  {
    const OpenFile holder{c.held ? holdWithoutSharing("savefile.txt") : INVALID_HANDLE_VALUE};
    ASSERT_TRUE(!c.held || holder.handle != INVALID_HANDLE_VALUE);
    const Replaced replaced = replaceFileDurably("savefile.txt", "3");
    EXPECT_EQ(replaced.done, c.replaced);
    // A file another program holds is a sharing violation to Windows, and
    // refused access to Wine: the system's words either way.
    EXPECT_TRUE(c.replaced ? replaced.failure.empty()
                           : replaced.failure == systemWords(ERROR_SHARING_VIOLATION) ||
                                 replaced.failure == systemWords(ERROR_ACCESS_DENIED))
        << replaced.failure;
  }
  EXPECT_EQ(readFile("savefile.txt"), c.after);
  EXPECT_EQ(folderContents(), std::set<std::string>{"savefile.txt"});
}

INSTANTIATE_TEST_SUITE_P(Saves, DurableFile,
                         ::testing::Values(ReplaceCase{"newFile", std::nullopt, false, true, "3"},
                                           ReplaceCase{"longerFile", "12345\nand more\n", false,
                                                       true, "3"},
                                           ReplaceCase{"fileHeldOpen", "2", true, false, "2"}),
                         [](const auto& row) { return std::string(row.param.name); });

class FailedSave : public testing::InScratchFolder {};

// What the player is told is the system's own message, without its full
// stop and line end.
TEST_F(FailedSave, AFolderInTheWayStaysAndNothingIsLeft) {
  std::filesystem::create_directory("savefile.txt");
  writeFile("savefile.txt/inside", "kept");
  const Replaced replaced = replaceFileDurably("savefile.txt", "1");
  EXPECT_FALSE(replaced.done);
  EXPECT_EQ(replaced.failure, systemWords(ERROR_ACCESS_DENIED));
  EXPECT_EQ(readFile("savefile.txt/inside"), "kept");
  EXPECT_EQ(folderContents(), std::set<std::string>{"savefile.txt"});
}

// A save killed before its move leaves its temporary file behind: the next
// save takes it over, and leaves files of other names alone.
class LeftoverOfAKilledSave : public testing::InScratchFolder {};

TEST_F(LeftoverOfAKilledSave, IsUsedByTheNextSaveAndNothingElseIs) {
  const std::set<std::string> kept = {"savefile.txt.backup", "other.txt.saving",
                                      "savefile.txt.412.0.tmp"};
  for (const std::string& name : kept) {
    writeFile(name, "kept");
  }
  for (const char* leftover : {"2", ""}) {
    writeFile("savefile.txt", "1");
    writeFile("savefile.txt.saving", leftover);
    EXPECT_TRUE(replaceFileDurably("savefile.txt", "3").done);
    std::set<std::string> expected = kept;
    expected.insert("savefile.txt");
    EXPECT_EQ(folderContents(), expected);
    EXPECT_EQ(readFile("savefile.txt"), "3");
  }
}

// Another game saving the same file holds its temporary file open, shared
// with no one, until its move: this save waits its turn, then goes through,
// the last one winning.
TEST_F(LeftoverOfAKilledSave, AGameStillWritingIsWaitedFor) {
  writeFile("savefile.txt", "1");
  const HANDLE otherGame = CreateFileA("savefile.txt.saving", GENERIC_WRITE, 0, nullptr,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(otherGame, INVALID_HANDLE_VALUE);
  std::thread finishes([otherGame] {
    Sleep(100);
    CloseHandle(otherGame);
  });
  EXPECT_TRUE(replaceFileDurably("savefile.txt", "3").done);
  finishes.join();
  EXPECT_EQ(readFile("savefile.txt"), "3");
  EXPECT_EQ(folderContents(), std::set<std::string>{"savefile.txt"});
}

TEST_F(FailedSave, AMissingFolderIsAFailure) {
  const Replaced replaced = replaceFileDurably("missing\\savefile.txt", "1");
  EXPECT_FALSE(replaced.done);
  EXPECT_EQ(replaced.failure, systemWords(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(folderContents().empty());
}

}  // namespace
}  // namespace tallowmere
