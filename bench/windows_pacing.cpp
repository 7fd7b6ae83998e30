// Figures of the Windows console back end: how closely 1,000 characters typed
// at 40 ms keep to 40 s, the pauses between them as a reader sees them, and
// the processor time of the title's waits between frames. The typed
// characters go to standard output, the figures to standard error; nothing
// here judges a figure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "console/console.h"
#include "platform/windows/windows_console.h"

namespace {

constexpr int CHARACTERS = 1000;
constexpr int DELAY_MS = 40;
constexpr int TITLE_FRAMES = 50;
constexpr int FRAME_MS = 100;

double seconds(long long ticks, long long perSecond) {
  return static_cast<double>(ticks) / static_cast<double>(perSecond);
}

long long now() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

// User and kernel time of this process so far, in milliseconds.
double processorMs() {
  FILETIME created{}, exited{}, kernel{}, user{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const auto total = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return static_cast<double>(total(kernel) + total(user)) / 10'000.0;  // 100 ns units
}

}  // namespace

int main() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  const long long perSecond = frequency.QuadPart;

  tallowmere::WindowsConsole windowsConsole;
  tallowmere::Console console(windowsConsole);

  std::vector<long long> marks;
  marks.reserve(CHARACTERS + 1);
  marks.push_back(now());
  for (int i = 0; i < CHARACTERS; ++i) {
    console.type(i % 100 == 99 ? "\n" : "x", DELAY_MS);
    marks.push_back(now());
  }
  std::vector<double> pausesMs;
  for (std::size_t i = 1; i < marks.size(); ++i) {
    pausesMs.push_back(seconds(marks[i] - marks[i - 1], perSecond) * 1000.0);
  }
  const double actualMs = seconds(marks.back() - marks.front(), perSecond) * 1000.0;
  const double nominalMs = CHARACTERS * DELAY_MS;
  double mean = 0;
  for (const double pause : pausesMs) {
    mean += pause;
  }
  mean /= static_cast<double>(pausesMs.size());
  std::sort(pausesMs.begin(), pausesMs.end());
  const double p99 = pausesMs[pausesMs.size() * 99 / 100];

  const double processorBefore = processorMs();
  for (int frame = 0; frame < TITLE_FRAMES; ++frame) {
    console.sleep(FRAME_MS);
  }
  const double titleProcessorMs = processorMs() - processorBefore;

  std::fprintf(stderr,
               "pacing: %d characters at %d ms: %.1f ms for %.0f ms, ratio %.5f (goal <= 1.005)\n"
               "pauses: mean %.2f ms, 99th percentile %.2f ms, latest %.2f ms\n"
               "title waits: %d x %d ms used %.1f ms of processor time\n",
               CHARACTERS, DELAY_MS, actualMs, nominalMs, actualMs / nominalMs, mean, p99,
               pausesMs.back(), TITLE_FRAMES, FRAME_MS, titleProcessorMs);
  return 0;
}
