// A C file that closes itself: the title card and the progress file are read
// through one.
#pragma once

#include <cstdio>
#include <memory>

namespace tallowmere {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace tallowmere
