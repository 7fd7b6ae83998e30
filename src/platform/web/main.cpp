// Tallowmere in a web page: the game played on the page's terminal widget.
#include "platform/web/play.h"

int main(int argc, char** argv) {
  return tallowmere::playOnPage(argc, argv, tallowmere::Pacing::REAL_TIME);
}
