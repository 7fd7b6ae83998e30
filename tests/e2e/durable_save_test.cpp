// The progress file's replace as the system sees it: traced one system call
// at a time, the rename that puts the new checkpoint in place is followed by
// a sync of the folder, without which a power cut could undo the rename.
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "files/durable_file.h"
#include "support/real_program.h"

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

}  // namespace
}  // namespace tallowmere::e2e
