// The game on the real Windows console back end, without its deliberate
// pauses: the program the end-to-end tests drive, built for them alone.
#include "platform/windows/play.h"

int main(int argc, char** argv) {
  return tallowmere::playOnWindowsConsole(argc, argv, tallowmere::Pacing::INSTANT);
}
