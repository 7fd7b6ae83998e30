// The desktop's word on a screen reader: the flag that Narrator, NVDA and
// JAWS set while they run.
#include "platform/windows/screen_reader.h"

#include <windows.h>

namespace tallowmere {

bool screenReaderRuns() {
  BOOL running = FALSE;
  return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) != 0 && running != FALSE;
}

}  // namespace tallowmere
