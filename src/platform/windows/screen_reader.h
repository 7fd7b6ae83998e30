// Whether the desktop says a screen reader runs, as Windows says it.
#pragma once

namespace tallowmere {

// The system's screen-reader flag (SPI_GETSCREENREADER), which screen
// readers set while they run. No when it cannot be read.
bool screenReaderRuns();

}  // namespace tallowmere
