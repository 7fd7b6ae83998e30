// Leaving the game by a signal on a real terminal, or by a crash: it dies of
// that very signal, and leaves the terminal's modes, colours and screen as it
// found them.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "expected_output.h"
#include "game_process.h"

namespace tallowmere::e2e {
namespace {

std::string signalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "Interrupt";
    case SIGTERM:
      return "Terminate";
    case SIGHUP:
      return "HangUp";
    case SIGQUIT:
      return "Quit";
    case SIGSEGV:
      return "SegmentationFault";
    case SIGBUS:
      return "BusError";
    case SIGFPE:
      return "ArithmeticError";
    case SIGILL:
      return "IllegalInstruction";
    case SIGABRT:
      return "Abort";
    default:
      return "Signal" + std::to_string(signal);
  }
}

// Whether `signal` waits to be delivered to `pid` (a game that is held).
bool signalPending(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const unsigned long long bit = 1ULL << (signal - 1);
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      if ((std::stoull(line.substr(line.find(':') + 1), nullptr, 16) & bit) != 0) {
        return true;
      }
    }
  }
  return false;
}

// The terminal sends the key's signal before it echoes the key: once the
// echo is there, the signal is on its way even to a game that is held. A
// terminal set to echo nothing (the game edits its lines) shows no echo:
// then a held game is watched until the signal waits for it.
void typeSignalKey(GameProcess& game, cc_t key, std::string_view echo, bool held) {
  const std::size_t before = game.output().size();
  const bool echoes = (game.modes().c_lflag & ECHO) != 0;
  game.type(std::string(1, static_cast<char>(key)));
  if (echoes) {
    EXPECT_TRUE(game.waitFor(echo, before)) << game.tail();
    return;
  }
  const int signal = key == game.modes().c_cc[VINTR] ? SIGINT : SIGQUIT;
  const auto deadline = std::chrono::steady_clock::now() + DEFAULT_DEADLINE;
  while (held && !signalPending(game.pid(), signal) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(!held || signalPending(game.pid(), signal)) << "the key sent no signal";
}

class TerminalRestoreTest : public ::testing::TestWithParam<int> {
 protected:
  // A crash signal's default action dumps core: not worth a file per test.
  static void SetUpTestSuite() {
    rlimit limit{};
    getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &limit);
  }

  // Sends the signal the way a player does: Ctrl-C and Ctrl-\ at the
  // keyboard, the others from outside (a kill, a closed terminal window).
  static void sendSignal(GameProcess& game, bool held = false) {
    const termios modes = game.modes();
    switch (GetParam()) {
      case SIGINT:
        typeSignalKey(game, modes.c_cc[VINTR], "^C", held);
        break;
      case SIGQUIT:
        typeSignalKey(game, modes.c_cc[VQUIT], "^\\", held);
        break;
      default:
        kill(game.pid(), GetParam());
        break;
    }
  }

  static void expectDiedWithTerminalRestored(GameProcess& game) {
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << "the game outlived the signal; " << game.tail();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam()) << describeStatus(*status);
    EXPECT_TRUE(sameModes(game.modesAtStart(), game.modes()));

    // The terminal echoes a signal key as ^C or ^\, on either side of the
    // game's last write.
    std::string shown = game.output();
    for (const std::string_view echo : {"^C", "^\\"}) {
      for (auto at = shown.find(echo); at != std::string::npos; at = shown.find(echo, at)) {
        shown.erase(at, echo.size());
      }
    }
    EXPECT_EQ(shown.find(ESC), shown.find(ENTER_SCREEN))
        << "the game's screen did not come first; " << game.tail();
    ASSERT_NE(shown.rfind(COLOURS_SET), std::string::npos) << game.tail();
    EXPECT_TRUE(shown.ends_with(COLOURS_RESET_AND_SCREEN_LEFT))
        << "the colours were not reset and the shell's screen given back last; " << game.tail();
  }
};

TEST_P(TerminalRestoreTest, WhileAPassageIsTypedOut) {
  GameFolder folder;
  // The shipped game, at its real pace; the Enter typed ahead skips the fish.
  GameProcess game(Streams::TERMINAL, REAL_GAME, folder, ENTER);
  ASSERT_TRUE(game.waitFor("The clock")) << game.tail();
  sendSignal(game);
  expectDiedWithTerminalRestored(game);
}

TEST_P(TerminalRestoreTest, AtTheCommandPrompt) {
  GameFolder folder;
  folder.write("savefile.txt", "1");
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder);
  auto at = resumeOnTerminal(game);
  ASSERT_TRUE(at) << game.tail();
  at = game.waitFor("Your Room", *at);
  ASSERT_TRUE(at) << game.tail();
  ASSERT_TRUE(game.waitFor(">", *at)) << game.tail();
  sendSignal(game);
  expectDiedWithTerminalRestored(game);
}

// The title screen runs with the terminal out of line mode: for a moment
// once a sweep to test for a key, or all the while when the game edits its
// lines itself, as it does here. The game is held while the terminal is out
// of line mode; the signal comes then, and reaches it when it goes on.
TEST_P(TerminalRestoreTest, WhileTheTitleScreenTestsForAKey) {
  GameFolder folder;
  GameProcess game(Streams::TERMINAL, INSTANT_GAME, folder);
  ASSERT_TRUE(game.waitFor(BANNER)) << game.tail();
  ASSERT_TRUE(game.hold()) << "the game ended at its title; " << game.tail();
  const termios held = game.modes();
  ASSERT_EQ(held.c_lflag & ICANON, 0U) << "the key test was never seen; " << game.tail();
  EXPECT_NE(held.c_lflag & ISIG, 0U) << "Ctrl-C must work during the key test too";
  sendSignal(game, true);
  game.release();
  expectDiedWithTerminalRestored(game);
}

// The signals that end the game from outside, then those of a crash, sent
// from outside as well: the game's own crash takes the same way out.
INSTANTIATE_TEST_SUITE_P(EndingSignals, TerminalRestoreTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
                                           SIGFPE, SIGILL, SIGABRT),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return signalName(param.param);
                         });

}  // namespace
}  // namespace tallowmere::e2e
