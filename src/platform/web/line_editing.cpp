// Line editing for the page's console, kept free of the browser so that it
// can be tested anywhere.
#include "platform/web/line_editing.h"

namespace tallowmere {
namespace {

constexpr unsigned char CARRIAGE_RETURN = '\r';
constexpr unsigned char LINE_FEED = '\n';
constexpr unsigned char BACKSPACE = '\b';
constexpr unsigned char DELETE = 0x7f;  // what the Backspace key sends
constexpr unsigned char FIRST_PRINTABLE = ' ';

// Back one cell, blank it, and back again: the last character disappears.
constexpr const char* RUB_OUT = "\b \b";

}  // namespace

bool applyTypedByte(EditedLine& line, unsigned char byte, std::string& echo,
                    std::string& finished) {
  if (byte == CARRIAGE_RETURN || byte == LINE_FEED) {
    echo += '\n';
    finished += line.text;
    finished += '\n';
    line.text.clear();
    return true;
  }
  if (byte == DELETE || byte == BACKSPACE) {
    if (!line.text.empty()) {
      line.text.pop_back();
      echo += RUB_OUT;
    }
    return false;
  }
  // Letters, digits, punctuation and space. Characters beyond ASCII are left
  // out: the game's words are all ASCII, and one Backspace must rub out
  // exactly one character.
  if (byte >= FIRST_PRINTABLE && byte < DELETE) {
    const char c = static_cast<char>(byte);
    line.text += c;
    echo += c;
  }
  return false;
}

}  // namespace tallowmere
