// The progress file: the checkpoint kept in savefile.txt between runs, read
// and checked here, and replaced whole after every finished stage.
#pragma once

#include <filesystem>
#include <string>

#include "files/durable_file.h"

namespace tallowmere {

// Where the story goes on from. The progress file may hold any number; only
// these are checkpoints.
enum Checkpoint : int {
  FROM_THE_START = 0,
  INTRO_SEEN = 1,
  HOUSE_DONE = 2,
  CAR_DONE = 3,
};

// What the progress file held when the game looked.
struct Progress {
  // The number it holds; 0 when there is no file, or nothing in it reads as a
  // number: then there is nothing to resume.
  int level = 0;
  // Why a file that is there could not be read (no rights to it, a failing
  // disk, a folder of that name), in the system's own words; empty when it
  // was read or there is none.
  std::string unreadable;
};

// What the progress file in `folder` holds (an empty folder is the working
// folder).
Progress readProgress(const std::filesystem::path& folder);

// Whether `level`, as the progress file gave it, is a checkpoint.
bool isCheckpoint(int level);

// Makes `level` the whole content of the progress file in `folder`. When it
// cannot, the file is as it was, and the result says why.
Replaced writeProgress(const std::filesystem::path& folder, int level);

}  // namespace tallowmere
