// The command line answered and the transcript opened, before the console.
#include "program/start.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "program/driver.h"

namespace tallowmere {

// Settles whatever can end the program early before it opens a transcript. The command line is
// answered first, so help, the version or a mistake returns with no file opened or created.
// startTranscript then builds the transcript on the opened file, and gives none for an empty one.
Start startProgram(const CommandLine& commandLine, const FrontEndHelp& help) {
  Start start;
  start.status = answerCommandLine(commandLine, help);
  if (start.status != PLAY_THE_GAME || commandLine.transcript.empty()) {
    return start;
  }
  start.transcriptFile.reset(std::fopen(commandLine.transcript.c_str(), "ab"));
  if (!start.transcriptFile) {
    const std::string complaint = "tallowmere: cannot write the transcript to " +
                                  commandLine.transcript + ": " + std::strerror(errno) + "\n";
    std::fwrite(complaint.data(), 1, complaint.size(), stderr);
    std::fflush(stderr);
    start.status = MISUSED;
  }
  return start;
}

std::optional<Transcript> startTranscript(const File& file) {
  if (!file) {
    return std::nullopt;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime returns null for a time it cannot convert; the heading then gets the zeroed `local`.
  if (const std::tm* converted = std::localtime(&now); converted != nullptr) {
    local = *converted;
  }
  return std::optional<Transcript>(std::in_place, file.get(), TALLOWMERE_VERSION, local);
}

int playOn(ConsoleBackend& backend, const CommandLine& commandLine,
           std::optional<Transcript>& transcript, std::vector<std::filesystem::path> cardFolders,
           TitleFish titleFish, std::function<std::string()> progressStoreTrouble) {
  Console console(backend);
  console.setTextSpeed(commandLine.speed);
  if (transcript) {
    console.keepTranscript(*transcript);
  }
  GameSetup setup(console);
  setup.cardFolders = std::move(cardFolders);
  setup.titleFish = titleFish;
  setup.plainForScreenReader = commandLine.plainForScreenReader;
  setup.progressStoreTrouble = std::move(progressStoreTrouble);
  return runGame(std::move(setup));
}

}  // namespace tallowmere
