// The title card's file: found in the first of a list of folders that holds
// one that can be read, and read a line at a time.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file.h"

namespace tallowmere {

class TitleCardFile {
 public:
  // The card from the first of `folders` (an empty path is the working
  // folder) in which title.txt opens and can be read; nothing when none does.
  static std::optional<TitleCardFile> open(const std::vector<std::filesystem::path>& folders);

  // The card's next line, up to and including its newline, at most 199
  // characters: a longer line comes in pieces. Once nothing more can be read,
  // the last line again. The text ends at its first zero byte, as the file
  // has it.
  std::string_view nextLine();

 private:
  explicit TitleCardFile(File file) : file_(std::move(file)) {}

  // A read takes at most 199 characters and a zero byte.
  static constexpr std::size_t LINE_SIZE = 200;

  File file_;
  std::array<char, LINE_SIZE> line_{};
};

}  // namespace tallowmere
