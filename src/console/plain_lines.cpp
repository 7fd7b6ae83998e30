// The plain lines of the game's values.
#include "console/plain_lines.h"

namespace tallowmere {

std::string PlainLines::take(const Shown& shown) {
  std::string text;
  switch (shown.what) {
    case Show::TEXT:
    case Show::TYPED:
    case Show::LINE_WANTED:
    case Show::ENTERED:
      text = shown.text;
      break;
    case Show::LINE_END:
      text = "\n";
      break;
    case Show::SOFT_LINE_END:
      text = soft_ == Soft::AS_SPACE ? " " : "\n";
      break;
    case Show::TITLE_FRAME:
      if (title_ == Title::EVERY_FRAME || !titleShown_) {
        titleShown_ = true;
        text = shown.text;
      }
      break;
    case Show::CLEAR:
      if (!atLineStart_) {
        text = "\n\n";
      } else if (!atEmptyLine_) {
        text = "\n";
      }
      break;
    case Show::GAME_COLOURS:
    case Show::PASSAGE_END:
    case Show::KEY_WANTED:
    case Show::ENTER_WANTED:
    case Show::GAME_OVER:
    // A notice beside the story is no part of its lines.
    case Show::NOTICE_ASIDE:
      break;
  }
  passed(text);
  return text;
}

void PlainLines::passed(std::string_view text) {
  if (text.empty()) {
    return;
  }
  atEmptyLine_ = text == "\n" ? atLineStart_ : text.size() >= 2 && text.ends_with("\n\n");
  atLineStart_ = text.back() == '\n';
}

}  // namespace tallowmere
