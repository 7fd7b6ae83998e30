// Steps and checks that the end-to-end tests share.
#include "game_process.h"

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
  // Empty when no mode differs; otherwise it becomes the failure's text.
  const std::string changes = modeChanges(before, after);
  if (changes.empty()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the terminal's modes changed:" << changes;
}

}  // namespace tallowmere::e2e
