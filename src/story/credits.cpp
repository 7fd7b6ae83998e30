// The closing credits: two lines carried up the screen by empty lines.
#include <string_view>

#include "console/console.h"
#include "story/story.h"

namespace tallowmere {
namespace {

constexpr std::string_view CREATED_BY = "\t\t\t\t\t\tCreated by Varnholt";
constexpr std::string_view THANKS = "\t\t\t\t\t\tThanks for playing.";

void scroll(int lines, int pauseMs) {
  for (int i = 0; i < lines; ++i) {
    writeText("\n");
    sleepMs(pauseMs);
  }
}

}  // namespace

void rollCredits() {
  sleepMs(5000);
  scroll(40, 30);
  writeText(CREATED_BY);
  scroll(20, 100);
  writeText(THANKS);
  scroll(50, 100);
}

}  // namespace tallowmere
