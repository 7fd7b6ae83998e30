// The player's transcript, written as the game shows its values.
#include "console/transcript.h"

#include <array>

namespace tallowmere {

Transcript::Transcript(std::FILE* file, std::string_view version, const std::tm& started)
    : file_(file) {
  put(transcriptHeading(version, started));
  put("\n");
}

std::string transcriptHeading(std::string_view version, const std::tm& started) {
  std::array<char, 32> when{};
  const std::size_t length = std::strftime(when.data(), when.size(), "%Y-%m-%d %H:%M:%S", &started);
  std::string heading = "Tallowmere ";
  heading += version;
  heading += " transcript, ";
  heading.append(when.data(), length);
  heading += '\n';
  return heading;
}

void Transcript::take(const Shown& shown) {
  switch (shown.what) {
    case Show::TEXT:
    case Show::TYPED:
    case Show::LINE_WANTED:
    case Show::ENTERED:
      put(shown.text);
      break;
    case Show::LINE_END:
      put("\n");
      break;
    case Show::SOFT_LINE_END:
      put(" ");
      break;
    case Show::TITLE_FRAME:
      // The title once: the fish does not swim on paper.
      if (!titleShown_) {
        titleShown_ = true;
        put(shown.text);
      }
      break;
    case Show::CLEAR:
      if (!atLineStart_) {
        put("\n");
      }
      if (!atEmptyLine_) {
        put("\n");
      }
      break;
    case Show::GAME_COLOURS:
    case Show::LINE_ECHO:
    case Show::PASSAGE_END:
    case Show::KEY_WANTED:
    case Show::ENTER_WANTED:
    case Show::GAME_OVER:
    // The console keeps a notice in the record as the text a screen shows.
    case Show::NOTICE_ASIDE:
      break;
  }
}

void Transcript::put(std::string_view text) {
  if (text.empty()) {
    return;
  }
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
  atEmptyLine_ = text == "\n" ? atLineStart_ : text.size() >= 2 && text.ends_with("\n\n");
  atLineStart_ = text.back() == '\n';
}

}  // namespace tallowmere
