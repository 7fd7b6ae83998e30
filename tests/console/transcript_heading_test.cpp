// The transcript's first line: the version, and the local date and time the
// visit began, every field at its full width.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "console/transcript.h"

namespace tallowmere {
namespace {

std::tm at(int year, int month, int day, int hour, int minute, int second) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  return when;
}

TEST(TranscriptHeading, GivesEveryFieldOfTheDateAndTimeAtItsFullWidth) {
  EXPECT_EQ(transcriptHeading("1.0", at(2027, 1, 2, 3, 4, 5)),
            "Tallowmere 1.0 transcript, 2027-01-02 03:04:05\n");
  EXPECT_EQ(transcriptHeading("1.0", at(1999, 12, 31, 23, 59, 59)),
            "Tallowmere 1.0 transcript, 1999-12-31 23:59:59\n");
  EXPECT_EQ(transcriptHeading("2.10", at(2026, 10, 10, 0, 0, 0)),
            "Tallowmere 2.10 transcript, 2026-10-10 00:00:00\n");
}

}  // namespace
}  // namespace tallowmere
