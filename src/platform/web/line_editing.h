// The line editing a terminal gives a reader, for a console that has none of
// its own: printable characters, Backspace and Enter, each echoed as typed.
#pragma once

#include <string>

namespace tallowmere {

// The line being typed, not yet ended by Enter.
struct EditedLine {
  std::string text;
};

// Applies one typed byte to `line`. What the player should see is appended to
// `echo`. When the byte is Enter, the finished line with its newline is
// appended to `finished`, `line` starts afresh, and the result is true.
// Control keys other than Backspace and Enter, and characters beyond ASCII,
// do nothing.
bool applyTypedByte(EditedLine& line, unsigned char byte, std::string& echo, std::string& finished);

}  // namespace tallowmere
