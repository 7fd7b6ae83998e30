// The window's edge rule: where a line too wide for the window moves on to
// the next row, and where the cursor stands afterwards.
#include "terminal/window_fit.h"

#include <algorithm>
#include <cstddef>

#include "terminal/text_cells.h"

namespace tallowmere {
namespace {

constexpr int TAB_STOP = 8;

// Where a tab moves the cursor: the next stop, but never past the last column.
int afterTab(int column, int width) {
  const int stop = (column / TAB_STOP + 1) * TAB_STOP;
  return width > 0 ? std::min(stop, width - 1) : stop;
}

// One character written as it is, taking `cells` cells. A console keeps the
// cursor on a full row until the next character comes, which then starts the
// next row; a newline there ends the full row without leaving an empty one. A
// wide character that does not fit in what is left of a row starts the next.
void advance(CharacterCells::Step character, int width, ScreenRow* row) {
  const char c = character.bytes.front();
  if (c == '\n' || c == '\r') {
    *row = {};
    return;
  }
  if (c != '\t' && character.cells == 0) {
    return;
  }
  if (c != '\t' && width > 0 && row->column + character.cells > width) {
    *row = {};  // the console wraps to the next row
  }
  row->column = c == '\t' ? afterTab(row->column, width) : row->column + character.cells;
  if (!isBlank(c)) {
    row->end = RowEnd::WORD;
  } else if (row->end == RowEnd::WORD) {
    row->end = RowEnd::GAP;
  }
}

// Whether `blanks` and then a word of `wordCells` cells, written from `row`,
// all stay on its row.
bool staysOnRow(std::string_view blanks, int wordCells, int width, const ScreenRow& row) {
  int column = row.column;
  for (const char c : blanks) {
    column = c == ' ' ? column + 1 : afterTab(column, width);
  }
  return column + wordCells <= width;
}

// A plain loop: find_first_of looks each character up in its set with a
// call of its own, and this runs over every word of the story.
std::size_t endOfWord(std::string_view text, std::size_t from) {
  while (from < text.size() && !isBlank(text[from]) && text[from] != '\n') {
    ++from;
  }
  return from;
}

std::size_t endOfBlanks(std::string_view text, std::size_t from) {
  while (from < text.size() && isBlank(text[from])) {
    ++from;
  }
  return from;
}

// Whether `text`, written as it is from `row`, keeps every character inside
// the window: then the window's rule leaves it exactly as it is.
bool fitsAsItIs(std::string_view text, int width, ScreenRow row) {
  CharacterCells characters(text);
  while (!characters.done()) {
    const CharacterCells::Step character = characters.next();
    if (character.bytes.front() != '\t' && character.cells > 0 &&
        row.column + character.cells > width) {
      return false;
    }
    advance(character, width, &row);
  }
  return true;
}

}  // namespace

void advanceRow(std::string_view text, int width, ScreenRow* row) {
  CharacterCells characters(text);
  while (!characters.done()) {
    advance(characters.next(), width, row);
  }
}

namespace {

// The window's rule over `text`, whose newlines at `softPoints` (ascending)
// only keep a paragraph short: they stay soft in what is laid out, as do the
// newlines the window itself puts in.
WrappedText layOut(std::string_view text, const std::vector<std::size_t>& softPoints, int width,
                   ScreenRow* row) {
  WrappedText laidOut;
  laidOut.text.reserve(text.size());
  const auto write = [&](std::string_view part) {
    laidOut.text += part;
    advanceRow(part, width, row);
  };
  const auto breakRow = [&] {
    laidOut.wrapPoints.push_back(laidOut.text.size());
    write("\n");
  };
  auto nextSoft = softPoints.begin();
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\n') {
      while (nextSoft != softPoints.end() && *nextSoft < at) {
        ++nextSoft;
      }
      if (nextSoft != softPoints.end() && *nextSoft == at) {
        breakRow();
      } else {
        write(text.substr(at, 1));
      }
      ++at;
      continue;
    }
    if (isBlank(text[at])) {
      const std::size_t wordStart = endOfBlanks(text, at);
      const std::string_view blanks = text.substr(at, wordStart - at);
      const std::string_view word = text.substr(wordStart, endOfWord(text, wordStart) - wordStart);
      at = wordStart;
      // A window of no known width and a word that fits both show the blanks
      // as they are; they are two cases, not one.
      if (width <= 0) {  // NOLINT(bugprone-branch-clone)
        write(blanks);
      } else if (word.empty()) {
        // Before a newline or at the end, only the blanks that stay on the
        // row: the others would start the next row with nothing after them.
        for (const char c : blanks) {
          if (row->column >= width) {
            break;
          }
          write(std::string_view(&c, 1));
        }
      } else if (const int cells = cellsOf(word);
                 !staysOnRow(blanks, cells, width, *row) && cells <= width) {
        if (row->end != RowEnd::EMPTY || row->column > 0) {
          breakRow();  // the blanks are not shown: the row ends here
        }
        // Otherwise they indent a row too narrow for them, and are left out.
      } else {
        write(blanks);
      }
      continue;
    }
    const std::size_t wordEnd = endOfWord(text, at);
    const std::string_view word = text.substr(at, wordEnd - at);
    at = wordEnd;
    // The blanks before this word went out in an earlier text, on this row.
    if (width > 0 && row->end == RowEnd::GAP) {
      const int cells = cellsOf(word);
      if (!staysOnRow({}, cells, width, *row) && cells <= width) {
        breakRow();
      }
    }
    write(word);
  }
  return laidOut;
}

// Without a window nothing is laid out: the text stays as it is, and only
// what follows its last line end moves the row on, since a line end starts
// the row afresh.
void advanceWithoutWindow(std::string_view text, ScreenRow* row) {
  const std::size_t lineEnd = text.find_last_of("\r\n");
  if (lineEnd != std::string_view::npos) {
    *row = {};
    text.remove_prefix(lineEnd + 1);
  }
  advanceRow(text, 0, row);
}

}  // namespace

WrappedText fitToWindow(std::string_view text, int width, ScreenRow* row) {
  if (width <= 0) {
    advanceWithoutWindow(text, row);
    return {std::string(text), {}};
  }
  return layOut(text, {}, width, row);
}

WrappedText fitToWindow(const WrappedText& wrapped, int width, ScreenRow* row) {
  const std::string_view text = wrapped.text;
  if (width <= 0) {
    advanceWithoutWindow(text, row);
    return wrapped;
  }
  if (wrapped.wrapPoints.empty()) {
    return layOut(text, wrapped.wrapPoints, width, row);
  }
  // The text with the rule's newlines of every paragraph that must flow
  // turned back into spaces, then laid out as one.
  std::string flowing(text);
  auto nextPoint = wrapped.wrapPoints.begin();
  const auto lastPoint = wrapped.wrapPoints.end();
  ScreenRow start = *row;
  std::size_t from = 0;
  while (from < text.size()) {
    const auto firstPoint = nextPoint;
    std::size_t end = from;
    for (; end < text.size(); ++end) {
      while (nextPoint != lastPoint && *nextPoint < end) {
        ++nextPoint;
      }
      if (text[end] != '\n') {
        continue;
      }
      if (nextPoint == lastPoint || *nextPoint != end) {
        break;  // the text's own newline ends the paragraph
      }
      ++nextPoint;
    }
    if (firstPoint != nextPoint && !fitsAsItIs(text.substr(from, end - from), width, start)) {
      for (auto point = firstPoint; point != nextPoint; ++point) {
        if (flowing[*point] == '\n') {
          flowing[*point] = ' ';
        }
      }
    }
    start = {};  // the next paragraph starts a row of its own
    from = end + 1;
  }
  // The rule's newlines that stayed are still the rule's.
  std::vector<std::size_t> kept;
  for (const std::size_t point : wrapped.wrapPoints) {
    if (flowing[point] == '\n') {
      kept.push_back(point);
    }
  }
  return layOut(flowing, kept, width, row);
}

}  // namespace tallowmere
