// The game on the real terminal back end, without its deliberate pauses: the
// program the end-to-end tests and the benchmarks drive, built for them alone.
#include "platform/posix/play.h"

int main(int argc, char** argv) {
  return tallowmere::playOnTerminal(argc, argv, tallowmere::Pacing::INSTANT);
}
