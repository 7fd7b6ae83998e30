// The durable replace on Windows: a temporary file in the same folder,
// written, flushed to the disk and closed with every result checked, then
// moved over the old one. std::rename would refuse to replace an existing
// file here, and ReplaceFileW does not take every relative name.
#include "files/durable_file.h"
#include "platform/windows/write_all.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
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

// A name beside `path` that no other file has: CREATE_NEW refuses an existing
// one, so a few tries with a counter find a free name.
HANDLE createTemporary(const std::wstring& path, std::wstring* tempName) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tempName = path + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                std::to_wstring(counter++) + L".tmp";
    const HANDLE file = CreateFileW(tempName->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
      return file;
    }
  }
  return INVALID_HANDLE_VALUE;
}

// Whether `candidate` is a temporary name createTemporary gives `name`: the
// name, then ".", digits, ".", digits and ".tmp".
bool isTemporaryOf(std::wstring_view candidate, std::wstring_view name) {
  constexpr std::wstring_view SUFFIX = L".tmp";
  if (candidate.size() <= name.size() + SUFFIX.size() || !candidate.starts_with(name) ||
      !candidate.ends_with(SUFFIX)) {
    return false;
  }
  std::wstring_view numbers =
      candidate.substr(name.size(), candidate.size() - name.size() - SUFFIX.size());
  for (int part = 0; part < 2; ++part) {
    if (numbers.empty() || numbers.front() != L'.') {
      return false;
    }
    numbers.remove_prefix(1);
    const std::size_t digits = numbers.find_first_not_of(L"0123456789");
    const std::size_t count = digits == std::wstring_view::npos ? numbers.size() : digits;
    if (count == 0) {
      return false;
    }
    numbers.remove_prefix(count);
  }
  return numbers.empty();
}

// A save killed between creating its temporary file and the move leaves the
// file behind; the next save clears it. Only files of exactly the temporary
// name of this file, in its own folder, are touched; one another game still
// has open stays, as the system refuses to delete a file opened to be shared
// with no one (only the moment between its close and its move is open to
// this cleanup, which the save below meets by saving again).
void removeLeftovers(const std::wstring& target) {
  const std::size_t slash = target.find_last_of(L"\\/:");
  const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((target + L".*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  do {
    const bool plainFile =
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (plainFile && isTemporaryOf(found.cFileName, name)) {
      DeleteFileW((folder + found.cFileName).c_str());
    }
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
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

enum class Finished { SAVED, FAILED, TEMPORARY_GONE };

// How one try went, and the system's error when it failed.
struct Try {
  Finished finished;
  DWORD error = ERROR_SUCCESS;
};

Try saveOnce(const std::wstring& target, std::string_view content) {
  std::wstring tempName;
  const HANDLE file = createTemporary(target, &tempName);
  if (file == INVALID_HANDLE_VALUE) {
    return {Finished::FAILED, GetLastError()};
  }
  const bool written = writeAll(file, content) && FlushFileBuffers(file) != 0;
  DWORD error = written ? ERROR_SUCCESS : GetLastError();
  const bool closed = CloseHandle(file) != 0;
  if (written && !closed) {
    error = GetLastError();
  }
  // A crash half-way leaves the old file or the new one, never a mix: the
  // move replaces the name in one step, and returns only once it is on disk.
  if (written && closed) {
    if (MoveFileExW(tempName.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
      return {Finished::SAVED};
    }
    error = GetLastError();
  }
  // Closed, the file was another game's cleanup's to take until the move.
  const bool gone = written && closed && error == ERROR_FILE_NOT_FOUND;
  DeleteFileW(tempName.c_str());
  return {gone ? Finished::TEMPORARY_GONE : Finished::FAILED, error};
}

}  // namespace

Replaced replaceFileDurably(const char* path, std::string_view content) {
  const std::wstring target = wide(path);
  if (target.empty()) {
    return {false, systemMessage(ERROR_INVALID_NAME)};
  }
  removeLeftovers(target);
  constexpr int ATTEMPTS = 10;
  DWORD error = ERROR_FILE_NOT_FOUND;
  for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
    const Try tried = saveOnce(target, content);
    if (tried.finished == Finished::SAVED) {
      return {true, {}};
    }
    error = tried.error;
    if (tried.finished == Finished::FAILED) {
      break;
    }
  }
  return {false, systemMessage(error)};
}

}  // namespace tallowmere
