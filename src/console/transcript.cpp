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
  const std::string heading = transcriptHeading(version, started) + "\n";
  put(heading);
  lines_.passed(heading);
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
  put(lines_.take(shown));
}

void Transcript::put(std::string_view text) {
  if (text.empty()) {
    return;
  }
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
}

}  // namespace tallowmere
