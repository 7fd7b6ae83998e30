// How fast the story's passages are typed out: the player's own choice.
#pragma once

namespace tallowmere {

// The speed applies to typed-out passages alone. The waits for Enter, the
// fixed pauses, the title's frames and the credits keep their timing at
// every speed.
enum class TextSpeed {
  NORMAL,   // the narrator's own pace, as the story was written
  FAST,     // each character in a quarter of its delay
  INSTANT,  // each passage whole, in one write, with no pause
};

// How long a typed character lingers at `speed`. Every delay of the story is
// a multiple of four milliseconds, so a quarter loses nothing.
constexpr int typedDelayMs(TextSpeed speed, int delayMs) {
  switch (speed) {
    case TextSpeed::FAST:
      return delayMs / 4;
    case TextSpeed::INSTANT:
      return 0;
    case TextSpeed::NORMAL:
      break;
  }
  return delayMs;
}

}  // namespace tallowmere
