// The console a Windows test runs on, and keys typed into its input queue as
// a player's keyboard puts them there.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

namespace tallowmere::testing {

inline HANDLE screen() {
  return GetStdHandle(STD_OUTPUT_HANDLE);
}
inline HANDLE keyboard() {
  return GetStdHandle(STD_INPUT_HANDLE);
}

// Each of `keys` pressed and let go, as UTF-16 characters (a keyboard types
// them so whatever its code page); "\r" is the Enter key.
inline std::vector<INPUT_RECORD> keyPresses(std::wstring_view keys) {
  std::vector<INPUT_RECORD> records;
  for (const wchar_t key : keys) {
    for (const BOOL down : {TRUE, FALSE}) {
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = down;
      record.Event.KeyEvent.wRepeatCount = 1;
      record.Event.KeyEvent.wVirtualKeyCode = key == L'\r' ? VK_RETURN : 0;
      record.Event.KeyEvent.uChar.UnicodeChar = key;
      records.push_back(record);
    }
  }
  return records;
}

// The same for single-byte keys, each taken as its own code point.
inline std::vector<INPUT_RECORD> keyPresses(std::string_view keys) {
  std::wstring wide;
  for (const char key : keys) {
    wide += static_cast<wchar_t>(static_cast<unsigned char>(key));
  }
  return keyPresses(wide);
}

}  // namespace tallowmere::testing
