// What the page's program tells and asks the page: calls into the page's
// script.
#include "platform/web/page_calls.h"

#include <emscripten.h>

#include <array>
#include <string_view>
#include <utility>

#include "console/line_history.h"
#include "console/shown.h"
#include "platform/web/web_console.h"
#include "story/story.h"

namespace tallowmere {
namespace {

// The kinds of value the page's script shows, by the names it knows them by.
// Any other kind the page leaves alone.
constexpr std::array<std::pair<std::string_view, Show>, 13> PAGE_KINDS = {{
    {"TEXT", Show::TEXT},
    {"TYPED", Show::TYPED},
    {"LINE_END", Show::LINE_END},
    {"SOFT_LINE_END", Show::SOFT_LINE_END},
    {"CLEAR", Show::CLEAR},
    {"GAME_COLOURS", Show::GAME_COLOURS},
    {"TITLE_FRAME", Show::TITLE_FRAME},
    {"PASSAGE_END", Show::PASSAGE_END},
    {"KEY_WANTED", Show::KEY_WANTED},
    {"ENTER_WANTED", Show::ENTER_WANTED},
    {"LINE_WANTED", Show::LINE_WANTED},
    {"ENTERED", Show::ENTERED},
    {"GAME_OVER", Show::GAME_OVER},
}};

// clang-format off
EM_JS(void, givePageKind, (const char* name, int nameSize, int number), {
  Module.takeGameKind(UTF8ToString(name, nameSize), number);
});

EM_JS(void, givePageRules, (int linesRecalled, const char* transcriptFile, const char* titleStart,
                            int titleStartSize, const char* titleTips, int titleTipsSize), {
  Module.takeGameConstants({
    linesRecalled: linesRecalled,
    transcriptFile: UTF8ToString(transcriptFile),
    titleStart: UTF8ToString(titleStart, titleStartSize),
    titleTips: UTF8ToString(titleTips, titleTipsSize),
  });
});

EM_JS(int, askStillTitle, (), {
  return Module.stillTitle ? 1 : 0;
});
// clang-format on

}  // namespace

void tellPageTheGamesRules() {
  for (const auto& [name, what] : PAGE_KINDS) {
    givePageKind(name.data(), static_cast<int>(name.size()), static_cast<int>(what));
  }
  const TitleInstructions title = titleInstructions();
  givePageRules(static_cast<int>(LINES_RECALLED), PAGE_TRANSCRIPT_FILE, title.start.data(),
                static_cast<int>(title.start.size()), title.tips.data(),
                static_cast<int>(title.tips.size()));
}

TitleFish pageTitleFish() {
  return askStillTitle() != 0 ? TitleFish::STILL : TitleFish::SWIMMING;
}

}  // namespace tallowmere
