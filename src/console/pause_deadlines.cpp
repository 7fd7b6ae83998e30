// Pauses against deadlines, and where the count starts afresh.
#include "console/pause_deadlines.h"

namespace tallowmere {
namespace {

constexpr std::int64_t NANOS_PER_MS = 1'000'000;

}  // namespace

void PauseDeadlines::pause(int ms) {
  const std::int64_t pauseNs = static_cast<std::int64_t>(ms) * NANOS_PER_MS;
  const std::int64_t now = clock_.nowNs();
  // Far behind (the game was stopped, or the terminal held its output):
  // start counting afresh rather than rush through the text to catch up.
  if (!counting_ || now - deadlineNs_ > pauseNs) {
    deadlineNs_ = now;
  }
  deadlineNs_ += pauseNs;
  counting_ = true;
  clock_.sleepUntilNs(deadlineNs_);
}

}  // namespace tallowmere
