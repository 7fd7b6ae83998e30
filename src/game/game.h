// The state of one game, from the title to the credits: what the story
// remembers across scenes and levels. Every game starts from a fresh one.
#pragma once

namespace tallowmere {

struct Game {
  // The first "poop" has been answered; every later one finds none left.
  bool pooped = false;
  // The book's cover has been read once; every later reading breaks the spell.
  bool bookRead = false;
};

}  // namespace tallowmere
