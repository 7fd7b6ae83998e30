// A passage of the story told as a fixed script: the one player of the
// cutscenes and of the lake shore.
#pragma once

#include <span>
#include <string_view>

#include "game/game.h"

namespace tallowmere {

// What one step of a script does.
enum class Beat {
  PRINT_WRAPPED,     // `text` at once, wrapped
  NARRATE,           // `text` typed out at `delayMs` a character
  NARRATE_AND_WAIT,  // the same, then a wait for Enter
  CLEAR,             // the screen cleared
  PAUSE,             // `delayMs` of silence
  EMPTY_LINE,        // an empty line
  CALL,              // `call`: a part of the story that is more than text
};

struct ScriptStep {
  Beat beat;
  int delayMs;  // per character, or the length of a pause
  std::string_view text;
  void (*call)(Game& game) = nullptr;
};

// Plays `script` from its first step to its last. A call that found the
// input over (the game is quitting) ends the script there.
void playScript(Game& game, std::span<const ScriptStep> script);

}  // namespace tallowmere
