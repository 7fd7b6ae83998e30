// The cutscenes as the player must see them, for the tests of the story and
// of the whole game.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/texts.h"

namespace tallowmere::testing {

// The opening: waking in the house.
inline const std::string INTRO_CLOCK =
    "The clock strikes three, sending echoing chimes through your delapidated house.";
inline const std::string INTRO_CREAKING = "The creaking of the walls stirs you from your sleep.";
inline const std::string INTRO_PISTOL =
    "You sit up, seizing the pistol off your bedside table instinctively, just as you have "
    "hundreds of times\n"
    "before on restless nights like these.";
inline const std::string INTRO_PARANOIA = "But this time your paranoia is justified.";
inline const std::string INTRO_DOOR =
    "A rush of air blows through the house as the front door slams.";
inline const std::string INTRO_AGAIN = "It was happening again...";
inline const std::string INTRO_DAD_BACK = "Dad was back";

// The fall down the stairs, around the title card.
inline const std::string FALL_LAMP =
    "Energizing the lamp with your mastery of electricity, you light up the hallway. It turns out "
    "that dad's\n"
    "shadow is really just the shadow of a fork that has been stuck in the top of the "
    "stairs.";
inline const std::string FALL_TRIP =
    "You walk over to the fork, but you accidentally trip over it, breaking up to or including 206 "
    "bones during\n"
    "your tumble down the stairs.";
inline const std::string FALL_CLUTCHES =
    "Your mangled body falls directly into the clutches of dad.";
inline const std::string FALL_FISHING = "\"Alright boy... it's time to go fishing.\"";
inline const std::string FALL_COME_TO =
    "You come to. You can feel blood running down your face from a wound on your forehead.";
inline const std::string FALL_ROAD =
    "Your vision focuses on the road. The car is barreling down the highway at 100 mph.";
inline const std::string FALL_STARING =
    "Your dad is staring directly at you, his eyes wide and a grin plastered on his face. He "
    "doesn't need\n"
    "to look at the road. He's been practicing for this moment for 15 years.";

// The crash that ends the drive.
inline const std::string CRASH_PARK = "You shift gears to park. The car begins to tumble.";
inline const std::string CRASH_WORLD_SLOWS =
    "The world slows down. Dad stares you right in the eyes, expression unchanging, as he is "
    "ripped through\n"
    "the windshield of the car by the rapid deceleration.";
inline const std::string CRASH_AIRBAG =
    "Your airbag deploys just in time to slow you down, but you too shoot through the windshield, "
    "finishing\n"
    "off most of your bones that still remained intact.";
inline const std::string CRASH_TOO_LATE =
    "As you fly through the air, you realize with great horror that you were too late.";
inline const std::string CRASH_BANK =
    "You crash into a muddy bank. You barely feel the impact as you let out a scream.";
inline const std::string CRASH_FIFTEEN_YEARS = "You haven't been here in 15 years.";

inline const std::string NO_TITLE_CARD = "File could not be opened\n";

// What each wait for Enter of a cutscene consumed, in order: the echo of a
// line, or "{eof}" when the input had ended.
using Waits = std::vector<std::string>;

inline Waits sameWaits(const std::string& wait, std::size_t count) {
  return Waits(count, wait);
}

// Seven waits.
inline std::string introShown(const Waits& waits) {
  return typedOut(INTRO_CLOCK, 40) + waits.at(0) + typedOut(INTRO_CREAKING, 40) + waits.at(1) +
         typedOut(INTRO_PISTOL, 40) + waits.at(2) + typedOut(INTRO_PARANOIA, 60) + waits.at(3) +
         typedOut(INTRO_DOOR, 40) + waits.at(4) + "{clear}" + typedOut(INTRO_AGAIN, 80) +
         waits.at(5) + typedOut(INTRO_DAD_BACK, 120) + waits.at(6) + "{clear}{sleep 1500}";
}

// Five waits of its own; `card` is the title card with its own wait. The
// untimed passages end in a space, so the next one goes on on the same line.
inline std::string fallShown(const Waits& waits, const std::string& card) {
  return typedOut(FALL_LAMP, 40) + waits.at(0) + typedOut(FALL_TRIP, 40) + " " +
         typedOut(FALL_CLUTCHES, 80) + waits.at(1) + typedOut(FALL_FISHING, 140) + waits.at(2) +
         "{clear}" + card + "{clear}" + typedOut(FALL_COME_TO, 40) + waits.at(3) +
         typedOut(FALL_ROAD, 40) + " " + typedOut(FALL_STARING, 80) + waits.at(4) + "{clear}";
}

// Six waits, and one empty line after the first sentence.
inline std::string crashShown(const Waits& waits) {
  return typedOut(CRASH_PARK, 60) + waits.at(0) + "\n" + typedOut(CRASH_WORLD_SLOWS, 60) +
         waits.at(1) + typedOut(CRASH_AIRBAG, 60) + waits.at(2) + typedOut(CRASH_TOO_LATE, 60) +
         waits.at(3) + typedOut(CRASH_BANK, 80) + waits.at(4) + typedOut(CRASH_FIFTEEN_YEARS, 160) +
         waits.at(5) + "{clear}";
}

}  // namespace tallowmere::testing
