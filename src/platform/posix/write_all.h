// Writing every byte of a text to a file descriptor, once for the POSIX
// front end: the terminal's output and the progress file's both need it.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace tallowmere {

// Writes all of `text`, going on after a signal and waiting for room where
// the descriptor does not block; false on a real error. It only calls write
// and poll, so a signal handler may use it.
inline bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN) {
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, -1);
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace tallowmere
