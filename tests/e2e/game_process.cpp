// Steps and checks that the end-to-end tests share.
#include "game_process.h"

#include <sstream>
#include <string>

#include "expected_output.h"

namespace tallowmere::e2e {

std::optional<std::size_t> resumeOnTerminal(GameProcess& game) {
  if (!game.waitFor(BANNER)) {
    return std::nullopt;
  }
  game.type(ENTER);
  const auto asked = game.waitFor(RESUME_QUESTION);
  if (!asked) {
    return std::nullopt;
  }
  game.type("y");
  // The y alone answers; this Enter is left for the game's next read, a passage's wait or an empty
  // command.
  game.type(ENTER);
  // Just past the question, before any reply to the keys, so a caller searching from here misses
  // nothing.
  return asked;
}

::testing::AssertionResult sameModes(const termios& before, const termios& after) {
  std::ostringstream changes;
  const auto compare = [&changes](const char* name, tcflag_t was, tcflag_t is) {
    if (was != is) {
      changes << " " << name << " was 0" << std::oct << was << ", is 0" << is << std::dec;
    }
  };
  compare("c_iflag", before.c_iflag, after.c_iflag);
  compare("c_oflag", before.c_oflag, after.c_oflag);
  compare("c_cflag", before.c_cflag, after.c_cflag);
  compare("c_lflag", before.c_lflag, after.c_lflag);
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (before.c_cc[i] != after.c_cc[i]) {
      changes << " c_cc[" << i << "] was " << static_cast<int>(before.c_cc[i]) << ", is "
              << static_cast<int>(after.c_cc[i]);
    }
  }
  if (changes.str().empty()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the terminal's modes changed:" << changes.str();
}

}  // namespace tallowmere::e2e
