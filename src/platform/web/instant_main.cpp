// The page's game without its deliberate pauses: the build the browser tests
// drive, made for them alone.
#include <utility>

#include "game/command_line.h"
#include "game/driver.h"
#include "game/game.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_console.h"

// The command line as the page's own game reads it (see main.cpp).
int main(int argc, char** argv) {
  const tallowmere::CommandLine commandLine = tallowmere::readCommandLine(argc, argv);
  const int status =
      tallowmere::answerCommandLine(commandLine, {tallowmere::PAGE_TITLE_CARD_HELP, {}});
  if (status == tallowmere::PLAY_THE_GAME) {
    if (!tallowmere::preparePlayFolder()) {
      tallowmere::tellPageProgressNotKept();
    }
    tallowmere::WebConsole screen(tallowmere::Pacing::INSTANT);
    tallowmere::Console console(screen);
    console.setTextSpeed(commandLine.speed);
    // The title card comes with the page, in a folder of its own, so that the
    // browser keeps only the progress.
    tallowmere::GameSetup setup(console);
    setup.cardFolders = {tallowmere::PAGE_FILES_FOLDER};
    setup.titleFish = tallowmere::pageTitleFish();
    tallowmere::runGame(std::move(setup));
  }
  tallowmere::announceGameOver();
  return status == tallowmere::PLAY_THE_GAME ? 0 : status;
}
