// Feeds the fuzzer's bytes to the command reader, one command after another,
// until the input is over.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "fuzz_screen.h"
#include "game/game.h"
#include "input/command_reader.h"

namespace {

// The longest object text a command can carry: a second word behind a
// one-letter first word and one space, in a read of 28 characters.
constexpr std::size_t LONGEST_NOUN = 26;
// The window of the edited lines: narrow, so that they wrap as they are edited.
constexpr int EDITED_COLUMNS = 30;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "command reader fuzzer: %s: %s\n", what, detail.c_str());
  std::abort();
}

std::string unread(std::string_view bytes, const tallowmere::fuzzing::FuzzScreen& screen) {
  return std::string(bytes.substr(bytes.size() - screen.unread()));
}

// Reads commands from `bytes` until the input is over, as `typing` hands
// them over.
void readAll(std::string_view bytes, tallowmere::fuzzing::Typing typing) {
  const bool asTyped = typing == tallowmere::fuzzing::Typing::AS_LINES;
  // The keys as pressed are edited by the terminal layer on a narrow window.
  tallowmere::fuzzing::FuzzScreen screen(bytes, typing, asTyped ? 0 : EDITED_COLUMNS);
  tallowmere::Console console(screen);
  tallowmere::Game game{console};

  while (!console.quitting()) {
    const std::size_t unreadBefore = screen.unread();
    const tallowmere::Command command = tallowmere::readCommand(game);
    if (command.verb < tallowmere::VERB_USE || command.verb > tallowmere::VERB_UNBUCKLE) {
      fail("verb code out of range", std::to_string(command.verb));
    }
    if (command.object && command.object->size() > LONGEST_NOUN) {
      fail("noun too long", *command.object);
    }
    // Every command takes at least one byte of input, or ends the game. (The
    // keys of edited lines are not the bytes the game reads.)
    if (asTyped && !console.quitting() && screen.unread() >= unreadBefore) {
      fail("a command read nothing", unread(bytes, screen));
    }
  }
  if (asTyped && screen.unread() != 0) {
    fail("quit with input left", unread(bytes, screen));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  readAll(bytes, tallowmere::fuzzing::Typing::AS_LINES);
  readAll(bytes, tallowmere::fuzzing::Typing::EDITED);
  return 0;
}
