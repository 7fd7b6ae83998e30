// Story passages: printed at once, or typed out a character at a time, and
// the wait for Enter that follows most of them.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/shown.h"

namespace tallowmere {

// How long each character of a typed-out passage lingers, in milliseconds:
// the narrator's own pace, and slower ones for the heavier moments.
inline constexpr int TYPING_MS = 40;
inline constexpr int TYPING_SLOW_MS = 60;
inline constexpr int TYPING_SLOWER_MS = 80;
inline constexpr int TYPING_DRAWN_OUT_MS = 120;
inline constexpr int TYPING_DREAD_MS = 140;
inline constexpr int TYPING_HEAVY_MS = 160;
inline constexpr int TYPING_LAST_WORDS_MS = 200;
inline constexpr int TYPING_TRAILING_OFF_MS = 400;

// The wrap rule all three printing operations share: the first space at or
// after each multiple of 100 characters of the text becomes a newline. The
// result says which newlines are the rule's, so a window too narrow for its
// lines can flow the paragraph anew.
WrappedText wrapText(std::string_view text);

// A plain line: the text at once, not wrapped, then a newline.
void printLine(Console& console, std::string_view text);
// The text at once, wrapped, then a newline.
void printWrapped(Console& console, std::string_view text);
// The text typed out with `delayMs` after each character, then one space.
void narrate(Console& console, std::string_view text, int delayMs);
// The text typed out, then a wait for Enter.
void narrateAndWait(Console& console, std::string_view text, int delayMs);
// Reads and discards input up to the end of the line, or of the input.
void flushLine(Console& console);

}  // namespace tallowmere
