// A shell just big enough for Ctrl-Z: it runs the program named by its
// argument as the foreground job of its terminal (or, after "--background",
// as a job in the background, as "program &" does), says "Stopped" when the
// job stops, and continues it in the foreground when "fg" is typed, or in
// the background when "bg" is. It ends as the job ends, of the same signal or
// with the same status.
//
// The end-to-end tests start it on a pseudo-terminal in place of the game:
// a program that leads its own session, as the game does there, may not be
// stopped at all, so only a job under a shell shows what a player sees.
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

void say(std::string_view text) {
  if (write(STDOUT_FILENO, text.data(), text.size()) < 0) {
    _exit(125);
  }
}

// Reads lines from the terminal until one is "fg" (true) or "bg" (false).
bool waitForFgOrBg() {
  char line[64];
  while (fgets(line, sizeof line, stdin) != nullptr) {
    if (std::strcmp(line, "fg\n") == 0) {
      return true;
    }
    if (std::strcmp(line, "bg\n") == 0) {
      return false;
    }
    say("no such job\n");
  }
  _exit(124);
}

}  // namespace

int main(int argc, char** argv) {
  const bool background = argc == 3 && std::strcmp(argv[1], "--background") == 0;
  if (argc != (background ? 3 : 2)) {
    return 126;
  }
  const char* program = argv[argc - 1];
  // Like an interactive shell, it may hand the terminal around freely.
  std::signal(SIGTTOU, SIG_IGN);
  const pid_t job = fork();
  if (job < 0) {
    return 126;
  }
  if (job == 0) {
    setpgid(0, 0);
    if (!background) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
    }
    std::signal(SIGTTOU, SIG_DFL);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(job, job);
  if (!background) {
    tcsetpgrp(STDIN_FILENO, job);
  }
  while (true) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) {
      return 126;
    }
    if (WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      say("\n[1]+  Stopped\n");
      if (waitForFgOrBg()) {
        tcsetpgrp(STDIN_FILENO, job);
      }
      kill(-job, SIGCONT);
    } else if (WIFSIGNALED(status)) {
      std::signal(WTERMSIG(status), SIG_DFL);
      raise(WTERMSIG(status));
      return 126;
    } else {
      return WEXITSTATUS(status);
    }
  }
}
