// The few escape sequences the game sends to a terminal, and nothing else.
// They are written only when standard output is a terminal that understands
// them.
#pragma once

#include <string_view>

namespace tallowmere::escapes {

// The terminal's alternate screen: a whole window of the game's own, with no
// scrollback, in place of the shell's. Leaving it brings the shell's screen,
// its scrollback and its cursor back as they were.
inline constexpr std::string_view ENTER_GAME_SCREEN = "\x1b[?1049h";
inline constexpr std::string_view LEAVE_GAME_SCREEN = "\x1b[?1049l";

// Cursor to the top left, then erase the whole window in the current colours.
inline constexpr std::string_view CLEAR_SCREEN = "\x1b[H\x1b[2J";

// Bright white text (97) on aqua (46), the game's colours, for what is written next.
inline constexpr std::string_view GAME_TEXT_COLOURS = "\x1b[97;46m";

// The game's colours, then the whole window erased so that every cell, not
// only new text, takes them.
inline constexpr std::string_view GAME_COLOURS = "\x1b[97;46m\x1b[H\x1b[2J";

// Back to the terminal's own default colours and attributes.
inline constexpr std::string_view RESET_COLOURS = "\x1b[0m";

// What the line editor writes to move the cursor along a line the player is
// typing: CURSOR_MOVE, a count, then one of the four letters below. The
// cursor moves that many rows up or down, or columns right or left, and stops
// at the window's edge instead of wrapping, so the editor counts rows itself.
inline constexpr std::string_view CURSOR_MOVE = "\x1b[";
inline constexpr char CURSOR_UP = 'A';
inline constexpr char CURSOR_DOWN = 'B';
inline constexpr char CURSOR_RIGHT = 'C';
inline constexpr char CURSOR_LEFT = 'D';

// Erases everything from the cursor to the end of the window, the cursor's
// own cell included: what is left of an edited line before it is written anew.
// (The line being typed is the last thing on the screen.)
inline constexpr std::string_view ERASE_TO_END = "\x1b[J";

// To the start of the cursor's row. On a full row it stays on that row,
// where a character written would start the next one.
inline constexpr std::string_view ROW_START = "\r";

}  // namespace tallowmere::escapes
