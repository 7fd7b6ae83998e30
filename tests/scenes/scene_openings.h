// How each place opens, as the player must see it: shared by the tests of
// the scenes and of the whole game.
#pragma once

#include <string>

#include "support/texts.h"

namespace tallowmere::testing {

inline const std::string BEDROOM_DESCRIPTION =
    "You find yourself in your room. Your dusty mattress is in the corner, underneath a sparking "
    "power strip.\n"
    "Next to your mattress is your bedside table, which is actually just a cooler "
    "with a padlock on it.\n"
    "The only other item in the room is a crooked dresser, its left two "
    "legs broken through the floor.\n"
    "The door to your room opens into a dark hallway. You can "
    "hear dad stomping downstairs.";
inline const std::string BEDROOM_OPENING = "Your Room\n" + wrapped(BEDROOM_DESCRIPTION);

inline const std::string CAR_OPENING =
    "Car\n" +
    wrapped(
        "You have a hard time moving your limbs because of all of the injuries and broken "
        "bones you have sustained.\n"
        "You can see the glovebox, the window crank, the airbag "
        "switch, the radio dial glowing against\n"
        "the darkness, the airbag switch and the gear "
        "shifter.");

}  // namespace tallowmere::testing
