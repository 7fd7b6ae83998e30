// The durable replace on Windows: a temporary file in the same folder,
// written and flushed to the disk with every result checked, then moved over
// the old one. (ReplaceFileW does not take every relative name.)
#include "files/durable_file.h"
#include "platform/windows/write_all.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tallowmere {
namespace {

// A name as the program was given it (the game's names are plain ASCII), in
// the wide form the file functions take.
std::wstring wide(const std::string& name) {
  const int length = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
  if (length <= 0) {
    return {};
  }
  std::wstring converted(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, converted.data(), length);
  converted.pop_back();  // the terminating zero
  return converted;
}

// The system's own words for `error`, in UTF-8, as one phrase: without the
// full stop and the line end its messages close with.
std::string systemMessage(DWORD error) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring_view words(message, message == nullptr ? 0 : length);
  while (!words.empty() && (words.back() == L'.' || words.back() == L' ' || words.back() == L'\r' ||
                            words.back() == L'\n')) {
    words.remove_suffix(1);
  }
  std::string text;
  if (!words.empty()) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, words.data(), static_cast<int>(words.size()),
                                         nullptr, 0, nullptr, nullptr);
    text.assign(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, words.data(), static_cast<int>(words.size()), text.data(), size,
                        nullptr, nullptr);
  }
  LocalFree(message);
  return text.empty() ? "error " + std::to_string(error) : text;
}

// Runs `attempt` until it succeeds, or fails for a reason other than
// another game's save of the same file, which holds it for a moment
// (`busy`): then this one waits its turn, `tries` times 10 ms at the most,
// so that a game held still half-way does not hold this one up for ever.
template <typename Attempt>
bool inTurn(int tries, std::initializer_list<DWORD> busy, Attempt attempt) {
  for (int tried = 0; tried < tries; ++tried) {
    if (attempt()) {
      return true;
    }
    if (std::find(busy.begin(), busy.end(), GetLastError()) == busy.end()) {
      return false;
    }
    Sleep(10);
  }
  return false;
}

}  // namespace

Replaced replaceFileDurably(const char* path, std::string_view content) {
  const std::wstring target = wide(path);
  if (target.empty()) {
    return {false, systemMessage(ERROR_INVALID_NAME)};
  }
  // One temporary name per file: a save killed half-way leaves at most this
  // one file, which the next save empties and uses. It stays open, shared
  // with no one but the move, until it has replaced the old file: another
  // game saving meanwhile waits for its turn, and each leaves a whole file,
  // the last one winning.
  const std::wstring temporary = target + L".saving";
  HANDLE file = INVALID_HANDLE_VALUE;
  inTurn(200, {ERROR_SHARING_VIOLATION}, [&] {
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  if (file == INVALID_HANDLE_VALUE) {
    return {false, systemMessage(GetLastError())};
  }
  // A crash half-way leaves the old file or the new one, never a mix: the
  // move replaces the name in one step, and returns only once it is on disk.
  // (std::rename would refuse to replace an existing file here.) The other
  // game's file holds the name only from its own move to its close, and Wine
  // refuses access to it meanwhile.
  const bool saved = writeAll(file, content) && FlushFileBuffers(file) != 0 &&
                     inTurn(10, {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED}, [&] {
                       return MoveFileExW(temporary.c_str(), target.c_str(),
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
                     });
  const DWORD error = GetLastError();
  CloseHandle(file);  // written and flushed: nothing is left for the close to fail on
  if (!saved) {
    DeleteFileW(temporary.c_str());
  }
  return {saved, saved ? std::string() : systemMessage(error)};
}

}  // namespace tallowmere
