// The page's console: the values handed to the page's script, the queue of
// what the input line sent, and the browser's clock, reached through the small
// script functions below.
#include "platform/web/web_console.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <string>

namespace tallowmere {
namespace {

// How often the build without pauses lets the browser catch up.
constexpr double INSTANT_YIELD_MS = 15;
constexpr std::size_t INSTANT_YIELD_VALUES = 512;

constexpr double NANOS_PER_MS = 1e6;

// clang-format off
// One group of values, packed as WebConsole::packed_ describes; the page
// shows them all before the game goes on.
EM_JS(void, showOnPage, (const char* packed, std::size_t size), {
  Module.showValues(HEAPU8.subarray(packed, packed + size));
});

EM_ASYNC_JS(void, letBrowserCatchUp, (), {
  await new Promise(function(resolve) { setTimeout(resolve, 0); });
});

// What the input line sent, up to `size` bytes and never past the first
// Enter, once there is some: the lines after it wait for the next read.
EM_ASYNC_JS(int, takeSent, (char* buffer, int size), {
  await Module.keptFilesLoaded;
  while (Module.sentBytes.length === 0) {
    await new Promise(function(resolve) { Module.wakeReader = resolve; });
    Module.wakeReader = null;
  }
  var taken = 0;
  while (taken < size && Module.sentBytes.length > 0) {
    var byte = Module.sentBytes.shift();
    HEAPU8[buffer + taken++] = byte;
    if (byte === 10) {
      break;
    }
  }
  return taken;
});

EM_JS(int, sentWaiting, (), {
  return Module.sentBytes.length > 0 ? 1 : 0;
});

// 0 normal, 1 fast, 2 instant: TextSpeed's order.
EM_JS(int, pageSpeed, (), {
  return Module.chosenSpeed ? Module.chosenSpeed() : -1;
});

// A browser with no IndexedDB at all plays in a folder kept only for this
// visit: the files' store would stop the whole page at its first use. The
// page is told when nothing will be kept, so that it says so before play. A
// store that is there but cannot be read may hold the player's progress: the
// game is told, when it reads its progress (keptFilesUnreadable).
EM_JS(void, startLoadingKeptFiles, (), {
  var folder = '/tallowmere';
  FS.mkdir(folder);
  var kept = Promise.resolve('none');
  if (globalThis.indexedDB) {
    FS.mount(IDBFS, {}, folder);
    // Read in a task of its own: the title's first frame does not wait
    // while the browser opens its database.
    kept = new Promise(function(resolve) { setTimeout(resolve, 0); }).then(function() {
      return new Promise(function(resolve) {
        FS.syncfs(true, function(error) { resolve(error ? 'unreadable' : 'loaded'); });
      });
    });
  }
  FS.chdir(folder);
  Module.keptFilesLoaded = kept.then(function(loaded) {
    Module.keptFilesUnreadable = loaded === 'unreadable';
    if (loaded === 'none' && Module.onProgressNotKept) {
      Module.onProgressNotKept();
    }
  });
});

EM_ASYNC_JS(int, keptFilesUnreadable, (), {
  await Module.keptFilesLoaded;
  return Module.keptFilesUnreadable ? 1 : 0;
});
// clang-format on

// The page's steady clock. The browser's timers fire a little late, never
// early: a wait aims at the whole millisecond before the deadline, and the
// next pause makes up the rest.
class PageClock final : public SteadyClock {
 public:
  std::int64_t nowNs() override {
    return static_cast<std::int64_t>(emscripten_get_now() * NANOS_PER_MS);
  }
  void sleepUntilNs(std::int64_t deadlineNs) override {
    const double remainingMs = static_cast<double>(deadlineNs - nowNs()) / NANOS_PER_MS;
    emscripten_sleep(remainingMs > 0 ? static_cast<unsigned>(std::floor(remainingMs)) : 0);
  }
};

SteadyClock& pageClock() {
  static PageClock clock;
  return clock;
}

void appendLength(std::string& packed, std::size_t length) {
  for (int byte = 0; byte < 4; ++byte) {
    packed += static_cast<char>((length >> (8 * byte)) & 0xFFU);
  }
}

}  // namespace

InstantPageClock::InstantPageClock() : lastYield_(emscripten_get_now()) {}

void InstantPageClock::sleepUntilNs(std::int64_t /*deadlineNs*/) {
  if (emscripten_get_now() - lastYield_ >= INSTANT_YIELD_MS ||
      shownSinceYield_ >= INSTANT_YIELD_VALUES) {
    letBrowserCatchUp();
    lastYield_ = emscripten_get_now();
    shownSinceYield_ = 0;
  }
}

WebConsole::WebConsole(Pacing pacing) : pacing_(pacing) {}

SteadyClock& WebConsole::clock() {
  return pacing_ == Pacing::REAL_TIME ? pageClock() : instant_;
}

void WebConsole::show(std::span<const Shown> shown) {
  packed_.clear();
  for (const Shown& value : shown) {
    packed_ += static_cast<char>(value.what);
    appendLength(packed_, value.text.size());
    packed_ += value.text;
  }
  instant_.shown(shown.size());
  showOnPage(packed_.data(), packed_.size());
}

std::string WebConsole::readInput() {
  // The page's text field follows its own width: no resize reaches the game.
  std::array<char, 4096> buffer{};
  const int taken = takeSent(buffer.data(), static_cast<int>(buffer.size()));
  if (taken <= 0) {
    return {};
  }
  return std::string(buffer.data(), static_cast<std::size_t>(taken));
}

bool WebConsole::keyWaiting() {
  return sentWaiting() != 0;
}

std::optional<TextSpeed> WebConsole::chosenSpeed() {
  switch (pageSpeed()) {
    case 0:
      return TextSpeed::NORMAL;
    case 1:
      return TextSpeed::FAST;
    case 2:
      return TextSpeed::INSTANT;
    default:
      return std::nullopt;
  }
}

void preparePlayFolder() {
  startLoadingKeptFiles();
}

std::string keptFilesTrouble() {
  // In the words the page gives a save that fails (durable_file.cpp).
  return keptFilesUnreadable() != 0 ? "the browser's storage failed" : "";
}

}  // namespace tallowmere
