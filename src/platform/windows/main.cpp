// Tallowmere for Windows: the program plays the game on the real console.
#include "platform/windows/play.h"

int main(int argc, char** argv) {
  return tallowmere::playOnWindowsConsole(argc, argv, tallowmere::Pacing::REAL_TIME);
}
