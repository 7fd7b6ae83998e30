// Building expected transcripts from the game's texts. A text long enough
// for the wrap rule is written in the test as the rule breaks it, with its
// line ends in place: nothing here lays a text out, so a fault in the game's
// wrapping fails the tests that show the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallowmere::testing {

// A text as printWrapped shows it.
inline std::string wrapped(std::string_view text) {
  return std::string(text) + "\n";
}

// A text as narrate and narrateAndWait type it at `delayMs` a character.
inline std::string typedOut(std::string_view text, int delayMs) {
  return "{" + std::to_string(delayMs) + "|" + std::string(text) + "}";
}

// The echo of a line the player typed, Enter included.
inline std::string entered(std::string_view line) {
  return "{in:" + std::string(line) + "\u21b5}\n";
}

// One command at the prompt: the prompt, the echo, the reader's empty line,
// then the scene's answer.
inline std::string command(std::string_view line, std::string_view answer = "") {
  return ">" + entered(line) + "\n" + std::string(answer);
}

// The reader's answer to "help".
inline const std::string HELP_TEXT =
    "Help:\n"
    "Your best bet to solve a puzzle is to look at everything in the room.\n"
    "Common commands: go to, use, look at...\n"
    "Remember to include a noun with your verbs. Most actions won't work without one.\n"
    "There are also many more that you will have to discover for yourself!\n";

// A command typed at the prompt and the scene's answer to it.
struct Said {
  std::string line;
  std::string answer;
};

// The input that types `commands` one line each, and the transcript of them.
struct Script {
  std::string input;
  std::string transcript;
};

inline Script script(const std::vector<Said>& commands) {
  Script made;
  for (const Said& said : commands) {
    made.input += said.line + "\n";
    made.transcript += command(said.line, said.answer);
  }
  return made;
}

// The prompt that finds the input ended, and the game's last newline.
inline const std::string INPUT_ENDS = ">{eof}\n";

// How many times `part` stands in `text`, none overlapping.
inline std::size_t countOf(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

}  // namespace tallowmere::testing
