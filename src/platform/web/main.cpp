// Tallowmere in a web page: the game played on the page's terminal widget.
#include <utility>

#include "game/command_line.h"
#include "game/driver.h"
#include "game/game.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_console.h"

// The page hands the player's settings to the game as a command line (the
// module's `arguments`, such as "--speed" and "fast"), read as every front
// end reads its own. A command line the game cannot understand is told on
// the browser's console, and the game does not start.
int main(int argc, char** argv) {
  const tallowmere::CommandLine commandLine = tallowmere::readCommandLine(argc, argv);
  const int status =
      tallowmere::answerCommandLine(commandLine, {tallowmere::PAGE_TITLE_CARD_HELP, {}});
  if (status == tallowmere::PLAY_THE_GAME) {
    if (!tallowmere::preparePlayFolder()) {
      tallowmere::tellPageProgressNotKept();
    }
    tallowmere::WebConsole screen;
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
