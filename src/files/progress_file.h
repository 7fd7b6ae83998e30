// The progress file: the checkpoint kept in savefile.txt between runs, read
// and checked here, and replaced whole after every finished stage.
#pragma once

#include <filesystem>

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

// The number the progress file in `folder` holds (an empty folder is the
// working folder). 0 when there is no file or nothing in it reads as a
// number: then there is nothing to resume.
int readProgress(const std::filesystem::path& folder);

// Whether `level`, as the progress file gave it, is a checkpoint.
bool isCheckpoint(int level);

// Makes `level` the whole content of the progress file in `folder`. When it
// cannot, the file is as it was, and the result says why.
Replaced writeProgress(const std::filesystem::path& folder, int level);

}  // namespace tallowmere
