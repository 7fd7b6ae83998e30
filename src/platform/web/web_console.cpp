// The page's console: the widget, the typed-byte queue and the browser's clock,
// reached through the small script functions below.
#include "platform/web/web_console.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "console/terminal_screen.h"

namespace tallowmere {
namespace {

// How often the build without pauses lets the browser catch up.
constexpr double INSTANT_YIELD_MS = 15;
constexpr std::size_t INSTANT_YIELD_BYTES = 4096;

constexpr double NANOS_PER_MS = 1e6;

// clang-format off
EM_JS(void, showOnWidget, (const char* data, std::size_t size), {
  Module.terminal.write(HEAPU8.slice(data, data + size));
});

EM_ASYNC_JS(void, waitForWidget, (), {
  await new Promise(function(resolve) { Module.terminal.write("", resolve); });
});

EM_JS(int, widgetColumns, (), {
  return Module.terminal.cols;
});

EM_JS(int, takeTypedByte, (), {
  return Module.typedBytes.length > 0 ? Module.typedBytes.shift() : -1;
});

EM_JS(int, typedByteWaiting, (), {
  return Module.typedBytes.length > 0 ? 1 : 0;
});

EM_ASYNC_JS(void, waitForTypedByte, (), {
  await new Promise(function(resolve) { Module.wakeReader = resolve; });
  Module.wakeReader = null;
});

// A browser with no IndexedDB at all plays in a folder kept only for this
// visit: the files' store would stop the whole page at its first use.
EM_ASYNC_JS(int, loadKeptFiles, (), {
  var folder = '/tallowmere';
  FS.mkdir(folder);
  var failed = 1;
  if (globalThis.indexedDB) {
    FS.mount(IDBFS, {}, folder);
    failed = await new Promise(function(resolve) {
      FS.syncfs(true, function(error) { resolve(error ? 1 : 0); });
    });
  }
  FS.chdir(folder);
  return failed ? 0 : 1;
});

EM_JS(void, tellPageGameOver, (), {
  if (Module.onGameOver) {
    Module.onGameOver();
  }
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

}  // namespace

InstantPageClock::InstantPageClock() : lastYield_(emscripten_get_now()) {}

void InstantPageClock::sleepUntilNs(std::int64_t /*deadlineNs*/) {
  if (emscripten_get_now() - lastYield_ >= INSTANT_YIELD_MS ||
      writtenSinceYield_ >= INSTANT_YIELD_BYTES) {
    waitForWidget();
    lastYield_ = emscripten_get_now();
    writtenSinceYield_ = 0;
  }
}

WebConsole::WebConsole(Pacing pacing) : pacing_(pacing) {}

SteadyClock& WebConsole::clock() {
  return pacing_ == Pacing::REAL_TIME ? pageClock() : instant_;
}

void WebConsole::show(std::span<const Shown> shown) {
  // The widget understands a terminal's bytes.
  const std::string bytes = terminalBytes(shown);
  if (!bytes.empty()) {
    put(bytes);
  }
}

void WebConsole::put(std::string_view bytes) {
  instant_.wrote(bytes.size());
  showOnWidget(bytes.data(), bytes.size());
}

int WebConsole::screenColumns() {
  // Asked anew each time: the page resizes the widget with the window.
  return widgetColumns();
}

std::size_t WebConsole::readInput(char* buffer, std::size_t size) {
  int byte = takeTypedByte();
  while (byte < 0) {
    waitForTypedByte();
    byte = takeTypedByte();
  }
  // The keys up to the first Enter: those after it stay in the page's
  // queue, typed ahead, until the game reads again (and the page knows a
  // read from the keys it takes).
  std::size_t taken = 0;
  while (true) {
    buffer[taken++] = static_cast<char>(byte);
    if (byte == '\r' || byte == '\n' || taken == size) {
      return taken;
    }
    byte = takeTypedByte();
    if (byte < 0) {
      return taken;
    }
  }
}

bool WebConsole::keyWaiting() {
  return typedByteWaiting() != 0;
}

bool preparePlayFolder() {
  return loadKeptFiles() != 0;
}

void announceGameOver() {
  tellPageGameOver();
}

}  // namespace tallowmere
