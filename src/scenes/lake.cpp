// The lake, level 3: a fixed script of passages broken by ten prompts that
// only the word fish gets past.
#include <array>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "input/command_reader.h"
#include "scenes/scenes.h"

namespace tallowmere {
namespace {

// Each step of the script is a passage, or a prompt for fish.
enum class Step { WRAPPED, NARRATE, NARRATE_AND_WAIT, FISH };

struct LakeStep {
  Step step;
  int delayMs;
  std::string_view text;
};

constexpr std::array<LakeStep, 42> SCRIPT = {{
    {Step::WRAPPED, 0, "Lake"},
    {Step::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "You can hear a squelching noise behind you. Dad isn't dead. It was foolish to believe "
     "otherwise."},
    {Step::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "\"YOU BETTER FISH, BOY\", Dad bellows. You hear a clicking noise, as if he were fumbling "
     "with the trigger of a pistol."},
    {Step::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "You can only turn your head a few degrees. Enough to see a fishing pole. You throw up in "
     "your mouth and swallow some mud. It takes a few tries, but you grab the pole with your "
     "broken arm."},
    {Step::FISH, 0, {}},
    {Step::NARRATE_AND_WAIT, TYPING_SLOW_MS, "Your limp arm can barely move the rod."},
    {Step::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "\"I NEVER TAUGHT ANY SON OF MINE TO FISH LIKE THAT!\" More clicking noises come from "
     "behind you."},
    {Step::FISH, 0, {}},
    {Step::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "You cry out as you try to cast the line again. More unimaginable pain shoots up your arm."},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "More squelching accompanies a shadow approaching from behind."},
    {Step::FISH, 0, {}},
    {Step::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "Your arm makes a cracking noise, but you can hear the line splash a few feet away."},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "\"NOW THAT'S WHAT I'M TALKING ABOUT BOY\""},
    {Step::FISH, 0, {}},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "There's a small tug on the rod. You pray that you didn't just imagine it."},
    {Step::NARRATE_AND_WAIT, TYPING_DRAWN_OUT_MS,
     "You feel the familiar sensation of a metal gun barrel pressing against your temple."},
    {Step::NARRATE_AND_WAIT, TYPING_LAST_WORDS_MS, "\"FISH\""},
    {Step::FISH, 0, {}},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "As you try to reel the line in, your arm snaps again. It falls limp as you lose all "
     "feeling in it."},
    {Step::NARRATE_AND_WAIT, TYPING_DRAWN_OUT_MS, "You begin crying. \"But Dad... I can't...\""},
    {Step::NARRATE, TYPING_SLOWER_MS, "Your Dad's hot breath blasts into your ear,"},
    {Step::NARRATE_AND_WAIT, TYPING_LAST_WORDS_MS, "\"FISH\""},
    {Step::FISH, 0, {}},
    {Step::NARRATE_AND_WAIT, TYPING_TRAILING_OFF_MS, "..."},
    {Step::FISH, 0, {}},
    {Step::NARRATE_AND_WAIT, TYPING_TRAILING_OFF_MS, "..."},
    {Step::FISH, 0, {}},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "Your dad's boot stomps onto your back, as he grabs your arm with his."},
    {Step::NARRATE_AND_WAIT, TYPING_DRAWN_OUT_MS, "\"I ONLY EVER ASKED ONE THING OF YOU, BOY...\""},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "He begins pulling your arm back and forth in a sawing motion, reeling in the line."},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "\"AND YOU CAN'T EVEN DO THAT.\""},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "For a brief second, your arm regains feeling."},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "You gather all of your energy."},
    {Step::FISH, 0, {}},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "It's enough"},
    {Step::NARRATE_AND_WAIT, TYPING_HEAVY_MS, "\"YOU CAN'T EVEN CATCH ONE LOUSY\""},
    {Step::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "Your dad stops as the end of the pole pierces his eye."},
    {Step::NARRATE_AND_WAIT, TYPING_DRAWN_OUT_MS,
     "His lifeless body crashes into the mud and the water begins pulling him slowly away from "
     "the shore."},
    {Step::NARRATE_AND_WAIT, TYPING_LAST_WORDS_MS,
     "You begin sobbing. He's finally dead after these 15 years of torment."},
    {Step::NARRATE_AND_WAIT, TYPING_LAST_WORDS_MS,
     "There's only one thing left to do. You can see the gun floating a few feet away in the "
     "water."},
    {Step::NARRATE_AND_WAIT, TYPING_LAST_WORDS_MS, "One last time."},
    {Step::FISH, 0, {}},
}};

}  // namespace

void waitForFish() {
  while (true) {
    // Read like a command at the prompt, 28 characters at a time; when no
    // answer can come any more, the game ends here too.
    PromptLine line{};
    if (!readPromptLine(&line)) {
      return;
    }
    // The answer is the first column up to its first space or newline.
    line[std::strcspn(line.data(), " \n")] = '\0';
    if (wordsEqual(line.data(), "fish") != 0) {
      return;
    }
  }
}

void lakeScene(InventoryList* /*inventory*/) {
  for (const LakeStep& step : SCRIPT) {
    switch (step.step) {
      case Step::WRAPPED:
        printWrapped(step.text);
        break;
      case Step::NARRATE:
        narrate(step.text, step.delayMs);
        break;
      case Step::NARRATE_AND_WAIT:
        narrateAndWait(step.text, step.delayMs);
        break;
      case Step::FISH:
        waitForFish();
        if (quittingGame()) {
          return;
        }
        break;
    }
  }
  clearScreen();
}

}  // namespace tallowmere
