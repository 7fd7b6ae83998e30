// The title card, read from title.txt in the middle of the story.
#include "story/title_card.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/paced_text.h"
#include "game/file.h"
#include "story/story.h"

namespace tallowmere {
namespace {

// Set by the build: the installed data folder, seen from the program's folder.
#ifndef TALLOWMERE_DATA_FROM_PROGRAM
#error "TALLOWMERE_DATA_FROM_PROGRAM comes from the build"
#endif

constexpr const char* TITLE_FILE = "title.txt";
constexpr std::string_view NO_TITLE_FILE = "File could not be opened";
constexpr int FIRST_PART_LINES = 18;
constexpr int SECOND_PART_LINES = 6;
constexpr int PART_PAUSE_MS = 1000;
// A read takes at most 199 characters: a longer line comes in pieces.
constexpr std::size_t LINE_SIZE = 200;

// Set once by the front end before the game starts; the working folder alone
// until then, which is what the tests play with.
std::vector<std::filesystem::path>& cardFolders() {
  static std::vector<std::filesystem::path> folders{std::filesystem::path()};
  return folders;
}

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

// The first card that opens and can be read; one that cannot be read is as
// good as missing, on every system.
File openTitleCard() {
  for (const std::filesystem::path& folder : cardFolders()) {
    if (File file(std::fopen((folder / TITLE_FILE).string().c_str(), "r"));
        file && readable(file.get())) {
      return file;
    }
  }
  return nullptr;
}

// Reads up to and including the next newline, at most size - 1 characters.
// When nothing can be read the buffer keeps its old text, so the card shows
// the last line again for every read past the end of the file.
void readCardLine(std::FILE* file, std::array<char, LINE_SIZE>* line) {
  std::array<char, LINE_SIZE> fresh{};
  std::size_t count = 0;
  while (count + 1 < LINE_SIZE) {
    const int c = std::getc(file);
    if (c == EOF) {
      break;
    }
    fresh[count++] = static_cast<char>(c);
    if (c == '\n') {
      break;
    }
  }
  if (count > 0) {
    *line = fresh;
  }
}

void showPart(std::FILE* file, std::array<char, LINE_SIZE>* line, int lines) {
  for (int i = 0; i < lines; ++i) {
    readCardLine(file, line);
    // Printed as text up to its first zero byte, as the file has it.
    writeText(std::string_view(line->data()));
  }
  sleepMs(PART_PAUSE_MS);
}

}  // namespace

std::vector<std::filesystem::path> titleCardFolders(const std::filesystem::path& programFolder) {
  if (programFolder.empty()) {
    return {std::filesystem::path()};
  }
  return {std::filesystem::path(), programFolder, programFolder / TALLOWMERE_DATA_FROM_PROGRAM};
}

void setTitleCardFolders(std::vector<std::filesystem::path> folders) {
  cardFolders() = std::move(folders);
}

void showTitleCard(Game& /*game*/) {
  std::array<char, LINE_SIZE> line{};
  if (const File file = openTitleCard(); file) {
    showPart(file.get(), &line, FIRST_PART_LINES);
    showPart(file.get(), &line, SECOND_PART_LINES);
  } else {
    printLine(NO_TITLE_FILE);
  }
  // The file is closed by now; the card stays on screen until Enter.
  flushLine();
}

}  // namespace tallowmere
