// The progress file's replace as the system sees it: traced one system call
// at a time, the rename that puts the new checkpoint in place is followed by
// a sync of the folder, without which a power cut could undo the rename. And
// a save that fails, as the player is told it on a terminal and on a pipe.
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "expected_output.h"
#include "files/durable_file.h"
#include "game_process.h"
#include "support/real_program.h"
#include "support/redirected_runs.h"
#include "support/transcript.h"

namespace tallowmere::e2e {
namespace {

// What a file descriptor of the traced program is open on.
std::string openOn(pid_t pid, std::uint64_t fd) {
  std::error_code unknown;
  const auto target = std::filesystem::read_symlink(
      "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), unknown);
  return unknown ? "?" : target.string();
}

TEST(DurableSave, SyncsTheFolderAfterTheRename) {
  if (tracingRefused()) {
    GTEST_SKIP() << "this machine does not let a test trace its child (ptrace says EPERM)";
  }
  GameFolder folder;
  folder.write("savefile.txt", "1");
  Command save;
  // Waits for a line first, so that the tracing starts before the save.
  save.inProcess = [] {
    char go = 0;
    if (read(STDIN_FILENO, &go, 1) != 1) {
      return 2;
    }
    return replaceFileDurably("savefile.txt", "3").done ? 0 : 1;
  };
  GameProcess child(Streams::PIPES, save, folder);
  // The file system calls of the save, in order: "rename" or "fsync <what>".
  std::vector<std::string> calls;
  bool started = false;
  const bool held = child.holdWhen([&] {
    if (!started) {
      started = true;
      child.type("\n");
      return false;
    }
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child.pid(), sizeof info, &info) <= 0 ||
        info.op != PTRACE_SYSCALL_INFO_ENTRY) {
      return false;
    }
    switch (info.entry.nr) {
      case SYS_rename:
      case SYS_renameat:
      case SYS_renameat2:
        calls.emplace_back("rename");
        break;
      case SYS_fsync:
      case SYS_fdatasync:
        calls.push_back("fsync " + openOn(child.pid(), info.entry.args[0]));
        break;
      default:
        break;
    }
    return false;
  });
  EXPECT_FALSE(held);
  const auto status = child.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(*folder.read("savefile.txt"), "3");

  const std::string play = std::filesystem::canonical(folder.play()).string();
  ASSERT_EQ(calls.size(), 3U) << ::testing::PrintToString(calls);
  EXPECT_TRUE(calls[0].starts_with("fsync " + play + "/savefile.txt.saving-")) << calls[0];
  EXPECT_EQ(calls[1], "rename");
  EXPECT_EQ(calls[2], "fsync " + play);
}

const std::string NOT_SAVED = "Your progress could not be saved (Is a directory).";

// On a terminal the notice is part of the game's screen: the first line of
// the first room's screen, once, after the checkpoint that could not be kept.
TEST(FailedSave, OnATerminalIsToldOnceOnTheGamesScreen) {
  GameFolder folder;
  std::filesystem::create_directory(folder.play() / "savefile.txt");
  // Enter for the title and for each of the opening's waits, typed ahead.
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder, std::string(8, '\r'));
  const auto at = game.waitFor("Your Room\n");
  ASSERT_TRUE(at) << game.tail();
  EXPECT_TRUE(
      game.output().substr(0, *at).ends_with(std::string(CLEAR) + NOT_SAVED + "\n\nYour Room\n"))
      << game.tail();
  EXPECT_EQ(countOf(game.output(), NOT_SAVED), 1U);
  game.type(std::string(1, static_cast<char>(game.modes().c_cc[VINTR])));
  ASSERT_TRUE(game.waitForExit()) << game.tail();
}

// Into a pipe, standard output keeps the story's bytes exactly, and the
// notice goes to standard error, once for the whole game.
TEST(FailedSave, OnAPipeKeepsTheStorysBytesAndIsToldOnceOnStandardError) {
  GameFolder folder;
  std::filesystem::create_directory(folder.play() / "savefile.txt");
  GameProcess game(Streams::PIPES, INSTANT_GAME, folder,
                   testing::winningScript(TRANSCRIPT_DIR "/playthrough.in"));
  game.endInput();
  const auto status = game.waitForExit();
  ASSERT_TRUE(status) << "the game did not reach its end; " << game.tail();
  EXPECT_EQ(describeStatus(*status), describeStatus(0));
  EXPECT_TRANSCRIPT(testing::shownOnAPipe(testing::readFile(TRANSCRIPT_DIR "/playthrough.out")),
                    game.output());
  EXPECT_EQ(game.errors(), NOT_SAVED + "\n");
  EXPECT_TRUE(std::filesystem::is_directory(folder.play() / "savefile.txt"));
}

}  // namespace
}  // namespace tallowmere::e2e
