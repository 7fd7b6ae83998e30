// The whole of the page's program's work, from its command line to the end
// of the game, shared by the shipped page and its build without pauses.
#include "platform/web/play.h"

#include <cstdio>
#include <optional>

#include "console/transcript.h"
#include "files/file.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_console.h"
#include "program/command_line.h"
#include "program/start.h"

namespace tallowmere {

// The page hands the player's settings to the game as a command line (the
// module's `arguments`), read as every front end reads its own. A command
// line the game cannot understand is told on the browser's console, and the
// game does not start.
int playOnPage(int argc, char** argv, Pacing pacing) {
  const CommandLine commandLine = readCommandLine(argc, argv);
  const int status = answerCommandLine(commandLine, {PAGE_TITLE_CARD_HELP, {}});
  if (status == PLAY_THE_GAME) {
    tellPageTheGamesRules();
    preparePlayFolder();
    WebConsole screen(pacing);
    // The transcript of this visit, in the same words as --transcript writes
    // elsewhere, kept in memory until the player saves it.
    const File transcriptFile(std::fopen(PAGE_TRANSCRIPT_FILE, "w"));
    std::optional<Transcript> transcript = startTranscript(transcriptFile);
    // The title card comes with the page, in a folder of its own, so that the
    // browser keeps only the progress.
    playOn(screen, commandLine, transcript, {PAGE_FILES_FOLDER}, pageTitleFish(), keptFilesTrouble);
  }
  return status == PLAY_THE_GAME ? 0 : status;
}

}  // namespace tallowmere
