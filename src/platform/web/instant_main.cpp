// The page's game without its deliberate pauses: the build the browser tests
// drive, made for them alone.
#include "platform/web/play.h"

int main(int argc, char** argv) {
  return tallowmere::playOnPage(argc, argv, tallowmere::Pacing::INSTANT);
}
