// Finding and reading the title card's file.
#include "files/title_card_file.h"

#include <cstdio>
#include <utility>

namespace tallowmere {
namespace {

constexpr const char* TITLE_FILE = "title.txt";

// Whether an opened card can be read: some systems open a folder named
// title.txt as if it were a file, and only its first read fails. The byte
// the test takes is put back for the card's first line.
bool readable(std::FILE* file) {
  const int c = std::getc(file);
  if (c == EOF) {
    return std::ferror(file) == 0;  // an empty card is a card
  }
  return std::ungetc(c, file) != EOF;
}

}  // namespace

std::optional<TitleCardFile> TitleCardFile::open(
    const std::vector<std::filesystem::path>& folders) {
  // One that cannot be read is as good as missing, on every system.
  for (const std::filesystem::path& folder : folders) {
    if (File file(std::fopen((folder / TITLE_FILE).string().c_str(), "r"));
        file && readable(file.get())) {
      return TitleCardFile(std::move(file));
    }
  }
  return std::nullopt;
}

std::string_view TitleCardFile::nextLine() {
  std::array<char, LINE_SIZE> fresh{};
  std::size_t count = 0;
  while (count + 1 < LINE_SIZE) {
    const int c = std::getc(file_.get());
    if (c == EOF) {
      break;
    }
    fresh[count++] = static_cast<char>(c);
    if (c == '\n') {
      break;
    }
  }
  // When nothing could be read the line keeps its old text.
  if (count > 0) {
    line_ = fresh;
  }
  return line_.data();
}

}  // namespace tallowmere
