// The script player.
#include "story/script.h"

#include "console/console.h"
#include "console/paced_text.h"

namespace tallowmere {

// The span borrows the steps, so they must outlive the call; an empty script does nothing.
void playScript(Game& game, std::span<const ScriptStep> script) {
  for (const ScriptStep& step : script) {
    switch (step.beat) {
      case Beat::PRINT_WRAPPED:
        printWrapped(game.console(), step.text);
        break;
      case Beat::NARRATE:
        narrate(game.console(), step.text, step.delayMs);
        break;
      case Beat::NARRATE_AND_WAIT:
        narrateAndWait(game.console(), step.text, step.delayMs);
        break;
      case Beat::CLEAR:
        game.console().clear();
        break;
      case Beat::PAUSE:
        game.console().sleep(step.delayMs);
        break;
      case Beat::EMPTY_LINE:
        game.console().write("\n");
        break;
      case Beat::CALL:
        // `call` is null unless the step sets it, so a CALL step must name a function.
        step.call(game);
        // Tested after this beat alone: a narrated step that meets the end of input does not stop
        // the script.
        if (game.console().quitting()) {
          return;
        }
        break;
    }
  }
}

}  // namespace tallowmere
