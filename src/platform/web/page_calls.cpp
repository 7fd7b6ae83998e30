// What the page's program asks of the page: calls into the page's script.
#include "platform/web/page_calls.h"

#include <emscripten.h>

namespace tallowmere {
namespace {

// clang-format off
EM_JS(int, askStillTitle, (), {
  return Module.stillTitle ? 1 : 0;
});
// clang-format on

}  // namespace

TitleFish pageTitleFish() {
  return askStillTitle() != 0 ? TitleFish::STILL : TitleFish::SWIMMING;
}

}  // namespace tallowmere
