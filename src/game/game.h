// The state of one game, from the title to the credits: what its front end
// handed it, and what the story remembers across scenes and levels. Every
// game starts from a fresh one.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"

namespace tallowmere {

// Whether the title's fish swims, or stands still for a player who asked
// for less motion.
enum class TitleFish { SWIMMING, STILL };

// What a front end hands the game.
struct GameSetup {
  explicit GameSetup(Console& playedOn) : console(playedOn) {}

  // The console the game plays on, for the whole game.
  Console& console;
  // The folders the title card is looked for in, in order: the first that
  // holds a readable title.txt wins. An empty path is the working folder.
  std::vector<std::filesystem::path> cardFolders{std::filesystem::path()};
  // The folder of the progress file; empty: the working folder.
  std::filesystem::path progressFolder;
  // Where the front end brings that folder's files in from a store of its
  // own (a page's browser storage): why they could not be brought in, asked
  // just before the progress file is read; empty when they were. None where
  // the folder is on a disk.
  std::function<std::string()> progressStoreTrouble;
  TitleFish titleFish = TitleFish::SWIMMING;
  // The console shows plain lines because the desktop says a screen reader
  // runs: the game says so, once, before the title.
  bool plainForScreenReader = false;
};

struct Game {
  explicit Game(GameSetup fromMain) : setup(std::move(fromMain)) {}
  // A game with the setup's defaults, as the tests play it.
  explicit Game(Console& console) : setup(console) {}

  Console& console() const { return setup.console; }

  GameSetup setup;
  // The first "poop" has been answered; every later one finds none left.
  bool pooped = false;
  // The book's cover has been read once; every later reading breaks the spell.
  bool bookRead = false;
  // The player has been told that a checkpoint could not be kept.
  bool saveFailureTold = false;
  // The player chose to play on without saving over a progress file that
  // could not be read: no checkpoint is written in this game.
  bool savingOff = false;
};

}  // namespace tallowmere
