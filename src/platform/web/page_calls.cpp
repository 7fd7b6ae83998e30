// The page's side of what the page's program tells it: calls into the page's
// script.
#include "platform/web/page_calls.h"

#include <emscripten.h>

namespace tallowmere {
namespace {

// clang-format off
EM_JS(void, callProgressNotKept, (), {
  if (Module.onProgressNotKept) {
    Module.onProgressNotKept();
  }
});

EM_JS(int, askStillTitle, (), {
  return Module.stillTitle ? 1 : 0;
});
// clang-format on

}  // namespace

void tellPageProgressNotKept() {
  callProgressNotKept();
}

TitleFish pageTitleFish() {
  return askStillTitle() != 0 ? TitleFish::STILL : TitleFish::SWIMMING;
}

}  // namespace tallowmere
