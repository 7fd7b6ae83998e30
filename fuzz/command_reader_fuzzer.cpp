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
#include "input/command_reader.h"
#include "support/scripted_console.h"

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

// Reads commands from `bytes` until the input is over, as a terminal in line
// mode hands them over or (`edited`) as keys its editor edits.
void readAll(std::string_view bytes, bool edited) {
  tallowmere::testing::ScriptedConsole console{std::string(bytes)};
  const bool asTyped = !edited;
  if (edited) {
    // The keys as pressed, edited by the terminal's editor on a narrow
    // window.
    console.screen().setEditedLines();
    console.setScreenColumns(EDITED_COLUMNS);
  }
  tallowmere::Game game{console};

  while (!console.quitting()) {
    const std::size_t unreadBefore = console.unread().size();
    const tallowmere::Command command = tallowmere::readCommand(game);
    if (command.verb < tallowmere::VERB_USE || command.verb > tallowmere::VERB_UNBUCKLE) {
      fail("verb code out of range", std::to_string(command.verb));
    }
    if (command.object && command.object->size() > LONGEST_NOUN) {
      fail("noun too long", *command.object);
    }
    // Every command takes at least one byte of input, or ends the game. (The
    // keys of edited lines are not the bytes the game reads.)
    if (asTyped && !console.quitting() && console.unread().size() >= unreadBefore) {
      fail("a command read nothing", std::string(console.unread()));
    }
  }
  if (asTyped && !console.unread().empty()) {
    fail("quit with input left", std::string(console.unread()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  readAll(bytes, false);
  readAll(bytes, true);
  return 0;
}
