// The title card, shown from title.txt in the middle of the story.
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "files/title_card_file.h"
#include "story/story.h"

namespace tallowmere {
namespace {

constexpr std::string_view NO_TITLE_FILE = "File could not be opened";
constexpr int FIRST_PART_LINES = 18;
constexpr int SECOND_PART_LINES = 6;
constexpr int PART_PAUSE_MS = 1000;

void showPart(Console& console, TitleCardFile& card, int lines) {
  for (int i = 0; i < lines; ++i) {
    console.write(card.nextLine());
  }
  console.sleep(PART_PAUSE_MS);
}

}  // namespace

void showTitleCard(Game& game) {
  if (std::optional<TitleCardFile> card = TitleCardFile::open(game.setup.cardFolders)) {
    showPart(game.console(), *card, FIRST_PART_LINES);
    showPart(game.console(), *card, SECOND_PART_LINES);
  } else {
    printLine(game.console(), NO_TITLE_FILE);
  }
  // The file is closed by now; the card stays on screen until Enter.
  flushLine(game.console());
}

}  // namespace tallowmere
