// The real program for the end-to-end tests: the shared runner, and the
// checks on its terminal that GoogleTest reports.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <cstddef>
#include <optional>

#include "support/real_program.h"

namespace tallowmere::e2e {

// On a terminal, with a checkpoint saved: presses Enter at the title and
// answers y to the resume question. Returns where the output stands then, or
// nothing when a step did not come in time.
std::optional<std::size_t> resumeOnTerminal(GameProcess& game);

// Success when the terminal's modes are as they were.
::testing::AssertionResult sameModes(const termios& before, const termios& after);

}  // namespace tallowmere::e2e
