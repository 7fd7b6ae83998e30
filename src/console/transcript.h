// A transcript for the player: the game as they saw it, in plain text,
// appended to a file they named, as testers send with their reports.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "console/plain_lines.h"
#include "console/shown.h"

namespace tallowmere {

// Writes the game's values as plain lines (plain_lines.h), as a reader of
// plain lines in order sees them: every passage, answer and notice with the
// story's own line ends (a soft one is the space it stands for), the title's
// first frame alone, each prompt with what the player entered after it, and
// an empty line where the screen was cleared. No escape, no pause.
// Each value is flushed as it is written, so a game that is killed, or
// crashes, or loses its terminal, leaves everything shown so far.
class Transcript {
 public:
  // Appends to `file`, which stays open for as long as the transcript
  // lives; the first line names the game, its version and `started`.
  Transcript(std::FILE* file, std::string_view version, const std::tm& started);

  void take(const Shown& shown);

 private:
  void put(std::string_view text);

  std::FILE* file_;
  PlainLines lines_{PlainLines::Soft::AS_SPACE, PlainLines::Title::FIRST_FRAME};
};

// The first line of a transcript, with its newline, such as
// "Tallowmere 1.0 transcript, 2026-12-17 21:04:05\n".
std::string transcriptHeading(std::string_view version, const std::tm& started);

}  // namespace tallowmere
