// Replacing a small file's whole content so that a crash, a full disk or a
// pulled plug at any moment leaves either the old content or the new one,
// never a mix. Each platform has its own means, so each front end links its
// own version of this one function; the game only calls it.
#pragma once

#include <string>
#include <string_view>

namespace tallowmere {

// How a replace went: done, or not, and then why.
struct Replaced {
  bool done = false;
  // Why not, in the system's own words for the error that stopped it (as
  // strerror or FormatMessage give them, without a full stop at the end):
  // what the player is told.
  std::string failure;
};

// Makes `content` the whole content of the file at `path`. On any failure the
// file is left exactly as it was, nothing else is left behind, and the result
// says why. A save killed half-way leaves at most one temporary file beside
// the file, which the next save takes over; two games saving the same file
// at once each leave it whole, the last one's content winning.
Replaced replaceFileDurably(const char* path, std::string_view content);

}  // namespace tallowmere
