// The three narrated passages between the levels.
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/paced_text.h"
#include "story/story.h"

namespace tallowmere {
namespace {

enum class Action { NARRATE, NARRATE_AND_WAIT, CLEAR, PAUSE, EMPTY_LINE, TITLE_CARD };

struct CutsceneStep {
  Action action;
  int delayMs;  // per character, or the length of a pause
  std::string_view text;
};

constexpr CutsceneStep INTRO[] = {
    {Action::NARRATE_AND_WAIT, TYPING_MS,
     "The clock strikes three, sending echoing chimes through your delapidated house."},
    {Action::NARRATE_AND_WAIT, TYPING_MS, "The creaking of the walls stirs you from your sleep."},
    {Action::NARRATE_AND_WAIT, TYPING_MS,
     "You sit up, seizing the pistol off your bedside table instinctively, just as you have "
     "hundreds of times before on restless nights like these."},
    {Action::NARRATE_AND_WAIT, TYPING_SLOW_MS, "But this time your paranoia is justified."},
    {Action::NARRATE_AND_WAIT, TYPING_MS,
     "A rush of air blows through the house as the front door slams."},
    {Action::CLEAR, 0, {}},
    {Action::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "It was happening again..."},
    {Action::NARRATE_AND_WAIT, TYPING_DRAWN_OUT_MS, "Dad was back"},
    {Action::CLEAR, 0, {}},
    {Action::PAUSE, 1500, {}},
};

constexpr CutsceneStep FALL[] = {
    {Action::NARRATE_AND_WAIT, TYPING_MS,
     "Energizing the lamp with your mastery of electricity, you light up the hallway. It turns "
     "out that dad's shadow is really just the shadow of a fork that has been stuck in the top "
     "of the stairs."},
    {Action::NARRATE, TYPING_MS,
     "You walk over to the fork, but you accidentally trip over it, breaking up to or including "
     "206 bones during your tumble down the stairs."},
    {Action::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "Your mangled body falls directly into the clutches of dad."},
    {Action::NARRATE_AND_WAIT, TYPING_DREAD_MS, "\"Alright boy... it's time to go fishing.\""},
    {Action::CLEAR, 0, {}},
    {Action::TITLE_CARD, 0, {}},
    {Action::CLEAR, 0, {}},
    {Action::NARRATE_AND_WAIT, TYPING_MS,
     "You come to. You can feel blood running down your face from a wound on your forehead."},
    {Action::NARRATE, TYPING_MS,
     "Your vision focuses on the road. The car is barreling down the highway at 100 mph."},
    {Action::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "Your dad is staring directly at you, his eyes wide and a grin plastered on his face. He "
     "doesn't need to look at the road. He's been practicing for this moment for 15 years."},
    {Action::CLEAR, 0, {}},
};

constexpr CutsceneStep CRASH[] = {
    {Action::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "You shift gears to park. The car begins to tumble."},
    {Action::EMPTY_LINE, 0, {}},
    {Action::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "The world slows down. Dad stares you right in the eyes, expression unchanging, as he is "
     "ripped through the windshield of the car by the rapid deceleration."},
    {Action::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "Your airbag deploys just in time to slow you down, but you too shoot through the "
     "windshield, finishing off most of your bones that still remained intact."},
    {Action::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "As you fly through the air, you realize with great horror that you were too late."},
    {Action::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "You crash into a muddy bank. You barely feel the impact as you let out a scream."},
    {Action::NARRATE_AND_WAIT, TYPING_HEAVY_MS, "You haven't been here in 15 years."},
    {Action::CLEAR, 0, {}},
};

void play(std::span<const CutsceneStep> script) {
  for (const CutsceneStep& step : script) {
    switch (step.action) {
      case Action::NARRATE:
        narrate(step.text, step.delayMs);
        break;
      case Action::NARRATE_AND_WAIT:
        narrateAndWait(step.text, step.delayMs);
        break;
      case Action::CLEAR:
        clearScreen();
        break;
      case Action::PAUSE:
        sleepMs(step.delayMs);
        break;
      case Action::EMPTY_LINE:
        writeText("\n");
        break;
      case Action::TITLE_CARD:
        showTitleCard();
        break;
    }
  }
}

}  // namespace

void introCutscene() {
  play(INTRO);
}
void fallCutscene() {
  play(FALL);
}
void crashCutscene() {
  play(CRASH);
}

}  // namespace tallowmere
