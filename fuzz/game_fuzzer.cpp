// Plays the whole game on a console back end of its own (fuzz_screen.h) with
// the fuzzer's bytes: the first line is the save file the game finds, the rest
// is what the player types.
//
// Each run happens in one private folder, made once at start-up, that holds a
// copy of the title card; the save file there is removed or written afresh
// before every run, and every run plays a game of its own. A run ends like a
// real game: at the end of the story, or when the input runs out.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "fuzz_screen.h"
#include "input/command_reader.h"
#include "program/driver.h"
#include "scenes/scenes.h"

namespace {

constexpr const char* SAVE_FILE = "savefile.txt";
// What the game names a new save file before it renames it into place.
constexpr std::string_view SAVE_TEMP_PREFIX = "savefile.txt.";
constexpr const char* TITLE_FILE = "title.txt";
constexpr std::string_view ARTIFACT_FLAG = "-artifact_prefix=";
constexpr std::string_view EXACT_ARTIFACT_FLAG = "-exact_artifact_path=";
// The player presses a key while the fish is on its first sweep, so every run
// also draws the title frames.
constexpr long KEY_ARRIVES_AFTER_MS = 1;
// The window of the runs whose lines the game edits: narrow, so that the
// lines typed wrap as they are edited.
constexpr int EDITED_COLUMNS = 30;

std::string gameFolder;    // the game's working folder during a run
std::string startFolder;   // where the fuzzer was started
std::string artifactFlag;  // kept alive for the rewritten argv
std::vector<char*> arguments;

[[noreturn]] void fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "game fuzzer: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
  std::abort();
}

std::optional<std::string> readFile(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    return std::nullopt;
  }
  std::string content;
  std::array<char, 4096> chunk{};
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
    content.append(chunk.data(), got);
  }
  std::fclose(file);
  return content;
}

void writeFile(const char* path, std::string_view content) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    fail("cannot write", path);
  }
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      fail("cannot write", path);
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  ::close(fd);
}

// Names in the game's folder that are half-written save files.
std::vector<std::string> leftoverSaveFiles() {
  std::vector<std::string> names;
  DIR* folder = opendir(".");
  if (folder == nullptr) {
    fail("cannot list the game folder", gameFolder);
  }
  while (const dirent* entry = readdir(folder)) {
    if (std::string_view(entry->d_name).starts_with(SAVE_TEMP_PREFIX)) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(folder);
  return names;
}

void removeGameFolder() {
  if (gameFolder.empty()) {
    return;
  }
  for (const std::string& name : {std::string(SAVE_FILE), std::string(TITLE_FILE)}) {
    unlink((gameFolder + "/" + name).c_str());
  }
  rmdir(gameFolder.c_str());
}

// A folder on a memory file system where there is one: the game syncs every
// save file it writes, which on a disk would slow each run down.
std::string makeGameFolder() {
  std::string base = "/dev/shm";
  if (access(base.c_str(), W_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  std::string name = base + "/tallowmere-fuzz-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) {
    fail("cannot make a folder in", base);
  }
  return name;
}

std::string currentFolder() {
  std::array<char, 4096> path{};
  if (getcwd(path.data(), path.size()) == nullptr) {
    fail("cannot tell the current folder");
  }
  return path.data();
}

void enter(const std::string& folder) {
  if (chdir(folder.c_str()) != 0) {
    fail("cannot enter", folder);
  }
}

// A crash report is written into the current folder, which during a run is
// the game's folder: unless told otherwise, send it where the fuzzer started.
void keepArtifactsInStartFolder(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const std::string_view argument((*argv)[i]);
    if (argument.starts_with(ARTIFACT_FLAG) || argument.starts_with(EXACT_ARTIFACT_FLAG)) {
      return;
    }
  }
  artifactFlag = std::string(ARTIFACT_FLAG) + startFolder + "/";
  arguments.assign(*argv, *argv + *argc);
  arguments.insert(arguments.begin() + 1, artifactFlag.data());
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startFolder = currentFolder();
  keepArtifactsInStartFolder(argc, argv);
  const std::optional<std::string> titleCard = readFile(TITLE_CARD_FILE);
  if (!titleCard) {
    fail("cannot read the title card", TITLE_CARD_FILE);
  }
  gameFolder = makeGameFolder();
  std::atexit(removeGameFolder);
  writeFile((gameFolder + "/" + TITLE_FILE).c_str(), *titleCard);
  return 0;
}

// One run of the whole game: the save file as given, the keys as typed, read
// as a terminal in line mode hands them over or as keys its
// editor edits, on a window `columns` wide (0: none).
void playOnce(std::string_view saved, std::string_view typed, tallowmere::fuzzing::Typing typing,
              int columns) {
  enter(gameFolder);
  if (unlink(SAVE_FILE) != 0 && errno != ENOENT) {
    fail("cannot remove the save file");
  }
  if (!saved.empty()) {
    writeFile(SAVE_FILE, saved);
  }

  tallowmere::fuzzing::FuzzScreen screen(typed, typing, columns, KEY_ARRIVES_AFTER_MS);
  tallowmere::Console console(screen);
  tallowmere::GameSetup setup(console);
  if (typing == tallowmere::fuzzing::Typing::EDITED) {
    console.setTextSpeed(tallowmere::TextSpeed::INSTANT);
    setup.titleFish = tallowmere::TitleFish::STILL;
  }
  const int status = tallowmere::runGame(std::move(setup));
  if (status != 0) {
    fail("the game returned", std::to_string(status));
  }
  // The game only gives up on a read that found the input over. (Keys
  // typed after Ctrl-D, where the game edits the lines, are never read.)
  if (typing == tallowmere::fuzzing::Typing::AS_LINES && console.quitting() &&
      screen.unread() != 0) {
    fail("the game quit with input left",
         std::string(typed.substr(typed.size() - screen.unread())));
  }
  // The save file is never lost, and the game only ever writes a checkpoint.
  const std::optional<std::string> after = readFile(SAVE_FILE);
  if (!saved.empty() && !after) {
    fail("the save file is gone");
  }
  if (after && *after != saved && *after != "0" && *after != "1" && *after != "2" &&
      *after != "3") {
    fail("the save file holds", *after);
  }
  for (const std::string& name : leftoverSaveFiles()) {
    unlink(name.c_str());
    fail("a half-written save file was left behind", name);
  }
  enter(startFolder);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t firstLineEnd = bytes.find('\n');
  // An empty first line means no save file at all.
  const std::string_view saved = bytes.substr(0, firstLineEnd);
  const std::string_view typed =
      firstLineEnd == std::string_view::npos ? std::string_view() : bytes.substr(firstLineEnd + 1);

  // As a terminal in line mode hands the lines over, and as the keys come
  // from a keyboard whose lines the game edits itself, on a narrow window.
  // The second run shows the passages whole and the title's fish still: the
  // first already types them out and swims it, the same for every input.
  playOnce(saved, typed, tallowmere::fuzzing::Typing::AS_LINES, 0);
  playOnce(saved, typed, tallowmere::fuzzing::Typing::EDITED, EDITED_COLUMNS);
  return 0;
}
