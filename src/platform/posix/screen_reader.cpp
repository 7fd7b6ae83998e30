// The desktop's word on a screen reader, asked of AT-SPI on the session bus
// through sd-bus, which the game loads at run time: a game built without it
// runs where it is missing (a container, a minimal system) exactly as before.
#include "platform/posix/screen_reader.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdint>

namespace tallowmere {
namespace {

// The one library asked, by its stable name (its ABI has kept it since 2012).
constexpr const char* SD_BUS_LIBRARY = "libsystemd.so.0";

// Where AT-SPI keeps the desktop's screen-reader setting.
constexpr const char* A11Y_SERVICE = "org.a11y.Bus";
constexpr const char* A11Y_PATH = "/org/a11y/bus";
constexpr const char* A11Y_STATUS = "org.a11y.Status";
constexpr const char* SCREEN_READER_ENABLED = "ScreenReaderEnabled";
constexpr const char* PROPERTIES = "org.freedesktop.DBus.Properties";

// A desktop's bus answers in a millisecond or two; one that takes longer than
// this is taken to say no, so a stuck bus never holds up the title.
constexpr std::chrono::milliseconds ANSWER_WITHIN{500};

// The few calls of sd-bus the question needs, as its documentation gives
// them. The bus, a message and a slot are opaque to the caller.
struct BusError {
  const char* name;
  const char* message;
  int needsFree;
};
using ReplyHandler = int (*)(void* message, void* userData, BusError* error);
using OpenUserBus = int (*)(void** bus);
using NewMethodCall = int (*)(void* bus, void** message, const char* destination, const char* path,
                              const char* interface, const char* member);
using SetAutoStart = int (*)(void* message, int autoStart);
using Append = int (*)(void* message, const char* types, ...);
using CallAsync = int (*)(void* bus, void** slot, void* message, ReplyHandler callback,
                          void* userData, std::uint64_t timeoutUs);
using Process = int (*)(void* bus, void** message);
using Wait = int (*)(void* bus, std::uint64_t timeoutUs);
using Read = int (*)(void* message, const char* types, ...);
using Unref = void* (*)(void* object);
using Close = void (*)(void* bus);

struct SdBus {
  OpenUserBus openUser = nullptr;
  NewMethodCall newMethodCall = nullptr;
  SetAutoStart setAutoStart = nullptr;
  Append append = nullptr;
  CallAsync callAsync = nullptr;
  Process process = nullptr;
  Wait wait = nullptr;
  Read read = nullptr;
  Unref unrefMessage = nullptr;
  Close close = nullptr;
  Unref unrefBus = nullptr;
};

template <typename Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// sd-bus's calls, from a library loaded once and never unloaded; none
// found where the library or one of its calls is missing.
bool loadSdBus(SdBus& sd) {
  void* library = dlopen(SD_BUS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  return library != nullptr && find(library, "sd_bus_open_user", sd.openUser) &&
         find(library, "sd_bus_message_new_method_call", sd.newMethodCall) &&
         find(library, "sd_bus_message_set_auto_start", sd.setAutoStart) &&
         find(library, "sd_bus_message_append", sd.append) &&
         find(library, "sd_bus_call_async", sd.callAsync) &&
         find(library, "sd_bus_process", sd.process) && find(library, "sd_bus_wait", sd.wait) &&
         find(library, "sd_bus_message_read", sd.read) &&
         find(library, "sd_bus_message_unref", sd.unrefMessage) &&
         find(library, "sd_bus_close", sd.close) && find(library, "sd_bus_unref", sd.unrefBus);
}

// What the reply said, once it came.
struct Answer {
  const SdBus* sd = nullptr;
  bool came = false;
  bool enabled = false;
};

int takeReply(void* message, void* userData, BusError* /*error*/) {
  Answer& answer = *static_cast<Answer*>(userData);
  answer.came = true;
  // An error reply (no such service, no such property) holds no variant,
  // and the read fails: no.
  int enabled = 0;
  answer.enabled = answer.sd->read(message, "v", "b", &enabled) >= 0 && enabled != 0;
  return 0;
}

// Asks on an open bus. The call is sent without starting the launcher: a
// session without one has no screen reader talking on it. Every step runs
// against the one deadline, the connection's own handshake included, which
// sd-bus makes in the same loop of process and wait.
bool askBus(const SdBus& sd, void* bus, std::chrono::steady_clock::time_point deadline) {
  void* call = nullptr;
  if (sd.newMethodCall(bus, &call, A11Y_SERVICE, A11Y_PATH, PROPERTIES, "Get") < 0) {
    return false;
  }
  Answer answer;
  answer.sd = &sd;
  const auto timeoutUs = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(ANSWER_WITHIN).count());
  const bool sent = sd.setAutoStart(call, 0) >= 0 &&
                    sd.append(call, "ss", A11Y_STATUS, SCREEN_READER_ENABLED) >= 0 &&
                    sd.callAsync(bus, nullptr, call, takeReply, &answer, timeoutUs) >= 0;
  sd.unrefMessage(call);
  while (sent && !answer.came) {
    const int processed = sd.process(bus, nullptr);
    if (processed < 0) {
      break;
    }
    if (processed > 0) {
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || sd.wait(bus, static_cast<std::uint64_t>(left.count())) < 0) {
      break;
    }
  }
  return answer.enabled;
}

}  // namespace

bool screenReaderRuns() {
  const auto deadline = std::chrono::steady_clock::now() + ANSWER_WITHIN;
  SdBus sd;
  void* bus = nullptr;
  if (!loadSdBus(sd) || sd.openUser(&bus) < 0) {
    return false;
  }
  const bool enabled = askBus(sd, bus, deadline);
  // Closed without a flush, which could wait on a stuck bus.
  sd.close(bus);
  sd.unrefBus(bus);
  return enabled;
}

}  // namespace tallowmere
