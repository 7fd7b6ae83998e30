// Tallowmere: the program plays the game on the real terminal.
#include "platform/posix/play.h"

int main(int argc, char** argv) {
  return tallowmere::playOnTerminal(argc, argv, tallowmere::Pacing::REAL_TIME);
}
