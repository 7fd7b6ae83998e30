// Comparing transcripts so that a failure shows where they part.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tallowmere::testing {

// Success when equal; otherwise the first differing line with its neighbours.
::testing::AssertionResult sameTranscript(std::string_view expected, std::string_view actual);

// What a game with this transcript writes when its output is not a terminal:
// its text alone, since clears, colours, pauses, key tests and the player's
// input put no byte on a pipe or in a file. Every front end's program must
// write exactly this there.
std::string shownOnAPipe(std::string_view transcript);

// The text of a file under tests/transcripts, or of any path.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view text);

}  // namespace tallowmere::testing

#define EXPECT_TRANSCRIPT(expected, actual) \
  EXPECT_TRUE(::tallowmere::testing::sameTranscript((expected), (actual)))
