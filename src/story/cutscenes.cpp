// The three narrated passages between the levels.
#include <string_view>

#include "console/paced_text.h"
#include "story/script.h"
#include "story/story.h"

namespace tallowmere {
namespace {

// The title card, between the fall and the car.
constexpr ScriptStep TITLE_CARD = {Beat::CALL, 0, {}, showTitleCard};

// A beat reads just the fields it needs, so CLEAR steps carry 0 and an empty text. The last two
// steps depend on their order: the console holds a clear back until the next write or wait, and
// the pause is such a wait. The screen therefore goes blank first and stays blank for the 1500 ms.
constexpr ScriptStep INTRO[] = {
    {Beat::NARRATE_AND_WAIT, TYPING_MS,
     "The clock strikes three, sending echoing chimes through your delapidated house."},
    {Beat::NARRATE_AND_WAIT, TYPING_MS, "The creaking of the walls stirs you from your sleep."},
    {Beat::NARRATE_AND_WAIT, TYPING_MS,
     "You sit up, seizing the pistol off your bedside table instinctively, just as you have "
     "hundreds of times before on restless nights like these."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS, "But this time your paranoia is justified."},
    {Beat::NARRATE_AND_WAIT, TYPING_MS,
     "A rush of air blows through the house as the front door slams."},
    {Beat::CLEAR, 0, {}},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS, "It was happening again..."},
    {Beat::NARRATE_AND_WAIT, TYPING_DRAWN_OUT_MS, "Dad was back"},
    {Beat::CLEAR, 0, {}},
    {Beat::PAUSE, 1500, {}},
};

// The card sits between two clears because showTitleCard neither blanks the screen before it
// prints nor wipes the card after its wait for Enter. It is also the one step here that can end
// the script early: if the game is quitting when the card returns, the passage on the road is not
// played. A plain NARRATE runs straight into the next step, so the tumble down the stairs leads to
// dad's clutches without an Enter between them.
constexpr ScriptStep FALL[] = {
    {Beat::NARRATE_AND_WAIT, TYPING_MS,
     "Energizing the lamp with your mastery of electricity, you light up the hallway. It turns "
     "out that dad's shadow is really just the shadow of a fork that has been stuck in the top "
     "of the stairs."},
    {Beat::NARRATE, TYPING_MS,
     "You walk over to the fork, but you accidentally trip over it, breaking up to or including "
     "206 bones during your tumble down the stairs."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "Your mangled body falls directly into the clutches of dad."},
    {Beat::NARRATE_AND_WAIT, TYPING_DREAD_MS, "\"Alright boy... it's time to go fishing.\""},
    {Beat::CLEAR, 0, {}},
    TITLE_CARD,
    {Beat::CLEAR, 0, {}},
    {Beat::NARRATE_AND_WAIT, TYPING_MS,
     "You come to. You can feel blood running down your face from a wound on your forehead."},
    {Beat::NARRATE, TYPING_MS,
     "Your vision focuses on the road. The car is barreling down the highway at 100 mph."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "Your dad is staring directly at you, his eyes wide and a grin plastered on his face. He "
     "doesn't need to look at the road. He's been practicing for this moment for 15 years."},
    {Beat::CLEAR, 0, {}},
};

// With no CALL step, this script runs through to its final clear even if the input ends on the
// way. That clear is still held when playScript returns, and goes out with whatever the console
// next writes or waits for.
constexpr ScriptStep CRASH[] = {
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS, "You shift gears to park. The car begins to tumble."},
    {Beat::EMPTY_LINE, 0, {}},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "The world slows down. Dad stares you right in the eyes, expression unchanging, as he is "
     "ripped through the windshield of the car by the rapid deceleration."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "Your airbag deploys just in time to slow you down, but you too shoot through the "
     "windshield, finishing off most of your bones that still remained intact."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOW_MS,
     "As you fly through the air, you realize with great horror that you were too late."},
    {Beat::NARRATE_AND_WAIT, TYPING_SLOWER_MS,
     "You crash into a muddy bank. You barely feel the impact as you let out a scream."},
    {Beat::NARRATE_AND_WAIT, TYPING_HEAVY_MS, "You haven't been here in 15 years."},
    {Beat::CLEAR, 0, {}},
};

}  // namespace

void introCutscene(Game& game) {
  playScript(game, INTRO);
}
// Returns in the same way whether the script reached its end or stopped at the title card, so a
// caller that needs to know must ask the console whether it is quitting.
void fallCutscene(Game& game) {
  playScript(game, FALL);
}
void crashCutscene(Game& game) {
  playScript(game, CRASH);
}

}  // namespace tallowmere
