// The player's transcript, written as the game shows its values.
#include "console/transcript.h"

namespace tallowmere {
namespace {

// A part of the heading's date or time, filled with zeros to its width. The
// heading is written by hand rather than with strftime: the page would
// otherwise carry the browser's whole strftime for this one line.
void appendPadded(std::string& text, int value, std::size_t width) {
  const std::string digits = std::to_string(value);
  if (digits.size() < width) {
    text.append(width - digits.size(), '0');
  }
  text += digits;
}

}  // namespace

Transcript::Transcript(std::FILE* file, std::string_view version, const std::tm& started)
    : file_(file) {
  put(transcriptHeading(version, started));
  put("\n");
}

std::string transcriptHeading(std::string_view version, const std::tm& started) {
  constexpr int YEAR_ZERO = 1900;
  std::string heading = "Tallowmere ";
  heading += version;
  heading += " transcript, ";
  appendPadded(heading, started.tm_year + YEAR_ZERO, 4);
  heading += '-';
  appendPadded(heading, started.tm_mon + 1, 2);
  heading += '-';
  appendPadded(heading, started.tm_mday, 2);
  heading += ' ';
  appendPadded(heading, started.tm_hour, 2);
  heading += ':';
  appendPadded(heading, started.tm_min, 2);
  heading += ':';
  appendPadded(heading, started.tm_sec, 2);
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
