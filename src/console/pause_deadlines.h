// The pauses of typed-out text, counted against deadlines on a steady clock:
// the one piece of timing every back end that really waits shares.
#pragma once

#include <cstdint>

namespace tallowmere {

// A clock that only moves forward, in nanoseconds from any fixed point. The
// game's own reads the system's steady clock and sleeps for real; a test's
// adds up what it is asked to wait and never sleeps.
class SteadyClock {
 public:
  SteadyClock() = default;
  SteadyClock(const SteadyClock&) = delete;
  SteadyClock& operator=(const SteadyClock&) = delete;
  virtual ~SteadyClock() = default;

  virtual std::int64_t nowNs() = 0;
  // Returns once the clock has reached `deadlineNs` (at once if it has).
  virtual void sleepUntilNs(std::int64_t deadlineNs) = 0;
};

// The clock of the builds without pauses: it never waits, and never moves.
class InstantClock final : public SteadyClock {
 public:
  std::int64_t nowNs() override { return 0; }
  void sleepUntilNs(std::int64_t /*deadlineNs*/) override {}
};

// Within a passage each pause ends a whole delay after the previous one
// ended, so the time spent writing and waking up does not add up over a long
// text. Anything else the game does between two pauses (a read, a line
// written at once, a clear, a checkpoint that comes after one of those)
// restarts the count: the first pause of every passage is a full one,
// counted from the moment its first character is written.
class PauseDeadlines {
 public:
  explicit PauseDeadlines(SteadyClock& clock) : clock_(clock) {}

  // Waits out a pause of `ms` milliseconds.
  void pause(int ms);
  // The next pause counts in full from the moment it begins.
  void restart() { counting_ = false; }

 private:
  SteadyClock& clock_;
  std::int64_t deadlineNs_ = 0;
  bool counting_ = false;
};

}  // namespace tallowmere
