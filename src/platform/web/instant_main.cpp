// The page's game without its deliberate pauses: the build the browser tests
// drive, made for them alone.
#include "game/command_line.h"
#include "game/driver.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_console.h"

// The command line as the page's own game reads it (see main.cpp).
int main(int argc, char** argv) {
  const tallowmere::CommandLine commandLine = tallowmere::readCommandLine(argc, argv);
  const int status = tallowmere::answerCommandLine(commandLine, {});
  if (status == tallowmere::PLAY_THE_GAME) {
    if (!tallowmere::preparePlayFolder()) {
      tallowmere::tellPageProgressNotKept();
    }
    tallowmere::WebConsole screen(tallowmere::Pacing::INSTANT);
    tallowmere::Console console(screen);
    console.setTextSpeed(commandLine.speed);
    const tallowmere::ConsoleScope scope(console);
    tallowmere::runGame(tallowmere::pageTitleFish());
  }
  tallowmere::announceGameOver();
  return status == tallowmere::PLAY_THE_GAME ? 0 : status;
}
