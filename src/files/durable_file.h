// Replacing a small file's whole content so that a crash, a full disk or a
// pulled plug at any moment leaves either the old content or the new one,
// never a mix. Each platform has its own means, so each front end links its
// own version of this one function; the game only calls it.
#pragma once

#include <string_view>

namespace tallowmere {

// Makes `content` the whole content of the file at `path`. On any failure the
// file is left exactly as it was, nothing else is left behind, and the result
// is false. A temporary file that an earlier save of the same file left
// behind, killed before it could finish, is removed first; one that another
// game saving in the same folder is still writing is left to it.
bool replaceFileDurably(const char* path, std::string_view content);

}  // namespace tallowmere
