// Whether the desktop says a screen reader runs, as a POSIX desktop says it:
// on Linux and its kin, AT-SPI's status on the session bus.
#pragma once

namespace tallowmere {

// Asks the session bus whether the accessibility bus's launcher has a
// screen reader enabled (the property ScreenReaderEnabled of org.a11y.Status
// at /org/a11y/bus of org.a11y.Bus), through sd-bus from the system's
// libsystemd, loaded only for this question. No for every failure: no
// library, no bus, no launcher on it (which is never started for this), or
// no answer within a fraction of a second.
bool screenReaderRuns();

}  // namespace tallowmere
