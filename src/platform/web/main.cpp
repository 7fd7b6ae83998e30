// Tallowmere in a web page: the game played as the page's own text.
#include "platform/web/play.h"

int main(int argc, char** argv) {
  return tallowmere::playOnPage(argc, argv, tallowmere::Pacing::REAL_TIME);
}
