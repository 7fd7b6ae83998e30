// The lake, level 3: a fixed script of passages broken by ten prompts that
// only the word fish gets past.
#include <cstring>
#include <optional>
#include <string_view>

#include "console/paced_text.h"
#include "input/command_reader.h"
#include "scenes/scenes.h"
#include "story/script.h"

namespace tallowmere {
namespace {

// A prompt that only the word fish gets past.
constexpr ScriptStep FISH = {Beat::CALL, 0, {}, waitForFish};

// Each row holds a kind of beat, a typing pace (0 where nothing is narrated), a text and, in FISH,
// the function to call. The ten prompts are one and the same row, and nothing here counts how many
// were passed: how far the player has come is only the place in this table, so moving a row across
// a FISH changes what is read before that prompt. The line about the hot breath is the one NARRATE
// without a wait, because its sentence runs on into the next row. The closing CLEAR empties the
// screen before playFrom rolls the credits.
constexpr ScriptStep SCRIPT[] = {
    {Beat::PRINT_WRAPPED, 0, "Lake"},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "You can hear a squelching noise behind you. Dad isn't dead. It was foolish to believe "
     "otherwise."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "\"YOU BETTER FISH, BOY\", Dad bellows. You hear a clicking noise, as if he were fumbling "
     "with the trigger of a pistol."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "You can only turn your head a few degrees. Enough to see a fishing pole. You throw up in "
     "your mouth and swallow some mud. It takes a few tries, but you grab the pole with your "
     "broken arm."},
    FISH,
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS, "Your limp arm can barely move the rod."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "\"I NEVER TAUGHT ANY SON OF MINE TO FISH LIKE THAT!\" More clicking noises come from "
     "behind you."},
    FISH,
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "You cry out as you try to cast the line again. More unimaginable pain shoots up your arm."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "More squelching accompanies a shadow approaching from behind."},
    FISH,
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "Your arm makes a cracking noise, but you can hear the line splash a few feet away."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "\"NOW THAT'S WHAT I'M TALKING ABOUT BOY\""},
    FISH,
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "There's a small tug on the rod. You pray that you didn't just imagine it."},
    {Beat::NARRATE_AND_WAIT, TYPING_DRAWN_OUT_MS,
     "You feel the familiar sensation of a metal gun barrel pressing against your temple."},
    {Beat::NARRATE_AND_WAIT, TYPING_LAST_WORDS_MS, "\"FISH\""},
    FISH,
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "As you try to reel the line in, your arm snaps again. It falls limp as you lose all "
     "feeling in it."},
    {Beat::NARRATE_AND_WAIT, TYPING_DRAWN_OUT_MS, "You begin crying. \"But Dad... I can't...\""},
    {Beat::NARRATE, TYPING_SLOWER_MS, "Your Dad's hot breath blasts into your ear,"},
    {Beat::NARRATE_AND_WAIT, TYPING_LAST_WORDS_MS, "\"FISH\""},
    FISH,
    {Beat::NARRATE_AND_WAIT, TYPING_TRAILING_OFF_MS, "..."},
    FISH,
    {Beat::NARRATE_AND_WAIT, TYPING_TRAILING_OFF_MS, "..."},
    FISH,
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "Your dad's boot stomps onto your back, as he grabs your arm with his."},
    {Beat::NARRATE_AND_WAIT, TYPING_DRAWN_OUT_MS, "\"I ONLY EVER ASKED ONE THING OF YOU, BOY...\""},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "He begins pulling your arm back and forth in a sawing motion, reeling in the line."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "\"AND YOU CAN'T EVEN DO THAT.\""},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "For a brief second, your arm regains feeling."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "You gather all of your energy."},
    FISH,
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "It's enough"},
    {Beat::NARRATE_AND_WAIT, TYPING_HEAVY_MS, "\"YOU CAN'T EVEN CATCH ONE LOUSY\""},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "Your dad stops as the end of the pole pierces his eye."},
    {Beat::NARRATE_AND_WAIT, TYPING_DRAWN_OUT_MS,
     "His lifeless body crashes into the mud and the water begins pulling him slowly away from "
     "the shore."},
    {Beat::NARRATE_AND_WAIT, TYPING_LAST_WORDS_MS,
     "You begin sobbing. He's finally dead after these 15 years of torment."},
    {Beat::NARRATE_AND_WAIT, TYPING_LAST_WORDS_MS,
     "There's only one thing left to do. You can see the gun floating a few feet away in the "
     "water."},
    {Beat::NARRATE_AND_WAIT, TYPING_LAST_WORDS_MS, "One last time."},
    FISH,
    {Beat::CLEAR, 0, {}},
};

}  // namespace

// Returns in two cases, the right word or the end of the input, and does not tell its caller which
// it was. After the level playFrom asks the console whether it is quitting, and skips the credits
// if so.
void waitForFish(Game& game) {
  while (true) {
    // Read like a command at the prompt, 28 characters at a time; when no
    // answer can come any more, the game ends here too.
    std::optional<PromptLine> line = readPromptLine(game);
    // Without this way out the loop would ask forever once the input has ended, since no later
    // answer could be fish.
    if (!line) {
      return;
    }
    // The answer is the first column up to its first space or newline.
    (*line)[std::strcspn(line->data(), " \n")] = '\0';
    // Only the first word counts, and it must be the whole word: "fish now" is cut at index 4 and
    // passes, while "go fish" leaves "go", and a leading space or a bare Enter leaves an empty
    // word. Those are met with another prompt and no refusal.
    if (wordsEqual(line->data(), "fish")) {
      return;
    }
  }
}

// Takes an inventory as carScene does, but leaves it unused: waitForFish is given only the game,
// so no item can change how this level goes.
void lakeScene(Game& game, Inventory& /*inventory*/) {
  playScript(game, SCRIPT);
}

}  // namespace tallowmere
