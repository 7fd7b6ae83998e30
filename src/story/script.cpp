// The script player.
#include "story/script.h"

#include "console/console.h"
#include "console/paced_text.h"

namespace tallowmere {

void playScript(Game& game, std::span<const ScriptStep> script) {
  for (const ScriptStep& step : script) {
    switch (step.beat) {
      case Beat::PRINT_WRAPPED:
        printWrapped(step.text);
        break;
      case Beat::NARRATE:
        narrate(step.text, step.delayMs);
        break;
      case Beat::NARRATE_AND_WAIT:
        narrateAndWait(step.text, step.delayMs);
        break;
      case Beat::CLEAR:
        clearScreen();
        break;
      case Beat::PAUSE:
        sleepMs(step.delayMs);
        break;
      case Beat::EMPTY_LINE:
        writeText("\n");
        break;
      case Beat::CALL:
        step.call(game);
        if (quittingGame()) {
          return;
        }
        break;
    }
  }
}

}  // namespace tallowmere
