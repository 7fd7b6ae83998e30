// The real Windows program with its standard streams on pipes: a winning
// script to the credits, the progress file after each stage, a checkpoint
// that cannot be written, and output that is byte for byte what the game
// writes anywhere else, with no escape byte and no carriage return; and the
// icon and version Windows shows of the shipped program.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "started_program.h"
#include "support/redirected_runs.h"
#include "support/scratch_folder.h"
#include "support/transcript.h"

namespace tallowmere {
namespace {

using testing::Build;
using testing::readFile;
using testing::RedirectedRun;
using testing::writeFile;

// Taken as whole paths before any test changes its working folder: under
// Wine, "/work/..." means a folder on the current drive.
const std::filesystem::path GAME = std::filesystem::absolute(INSTANT_GAME);
const std::filesystem::path SHIPPED_GAME = std::filesystem::absolute(SHIPPED_GAME_FILE);
const std::filesystem::path TITLE_CARD = std::filesystem::absolute(TITLE_CARD_FILE);
const std::filesystem::path PLAYTHROUGH = std::filesystem::absolute(PLAYTHROUGH_INPUT);
const std::filesystem::path PLAYTHROUGH_SHOWN = std::filesystem::absolute(PLAYTHROUGH_TRANSCRIPT);

constexpr DWORD EXIT_WAIT_MS = 60'000;

struct GameRun {
  DWORD status = 0;
  bool ended = false;
  std::string output;
  std::string errors;
};

// Closes a handle at the end of the scope.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  void close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
    handle_ = nullptr;
  }
  HANDLE* out() { return &handle_; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// A pipe whose `inherited` end goes to the game and whose other end stays here.
void makePipe(Handle* read, Handle* write, bool gameReads) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  ASSERT_NE(CreatePipe(read->out(), write->out(), &inheritable, 0), 0);
  SetHandleInformation(gameReads ? write->get() : read->get(), HANDLE_FLAG_INHERIT, 0);
}

std::string readAll(HANDLE pipe) {
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) != 0 && got > 0) {
    text.append(chunk, got);
  }
  return text;
}

// Runs `program` in the current folder with `input` on its standard input and
// `arguments` after its name, and collects all it writes until it ends.
GameRun play(const std::string& input, const std::wstring& arguments = {},
             const std::filesystem::path& program = GAME) {
  GameRun run;
  Handle inRead, inWrite, outRead, outWrite, errRead, errWrite;
  makePipe(&inRead, &inWrite, true);
  makePipe(&outRead, &outWrite, false);
  makePipe(&errRead, &errWrite, false);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead.get();
  startup.hStdOutput = outWrite.get();
  startup.hStdError = errWrite.get();
  const PROCESS_INFORMATION process = testing::startProgram(program, arguments, startup, TRUE);
  if (process.hProcess == nullptr) {
    ADD_FAILURE() << "could not start " << program.string() << ": error " << GetLastError();
    return run;
  }
  const Handle processHandle(process.hProcess);
  const Handle threadHandle(process.hThread);
  inRead.close();
  outWrite.close();
  errWrite.close();

  // The game may stop reading before the script ends: the writer gives up then.
  std::thread writer([&inWrite, &input] {
    DWORD written = 0;
    WriteFile(inWrite.get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    inWrite.close();
  });
  std::thread errorReader([&run, &errRead] { run.errors = readAll(errRead.get()); });
  run.output = readAll(outRead.get());
  errorReader.join();
  writer.join();
  run.ended = WaitForSingleObject(processHandle.get(), EXIT_WAIT_MS) == WAIT_OBJECT_0;
  GetExitCodeProcess(processHandle.get(), &run.status);
  return run;
}

// A folder to play in, with the title card beside the progress file.
class GameFolder : public testing::InScratchFolder {
 protected:
  void SetUp() override {
    InScratchFolder::SetUp();
    std::filesystem::copy_file(TITLE_CARD, "title.txt");
  }
};

// Each shared run, with the standard streams on pipes.
class Program : public GameFolder, public ::testing::WithParamInterface<RedirectedRun> {};

TEST_P(Program, EndsWithStatusZeroAndItsCheckpoint) {
  const RedirectedRun& c = GetParam();
  if (c.savefileBefore) {
    writeFile("savefile.txt", *c.savefileBefore);
  }
  const GameRun run = play(c.input, {}, c.build == Build::SHIPPED ? SHIPPED_GAME : GAME);
  ASSERT_TRUE(run.ended) << "the game did not end at the end of its input";
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "an escape byte went down a pipe";
  EXPECT_EQ(run.output.find('\r'), std::string::npos) << "a carriage return went down a pipe";
  std::size_t at = 0;
  for (const std::string_view text : c.shows) {
    const std::size_t found = run.output.find(text, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << text;
    at = found + text.size();
  }
  EXPECT_TRUE(run.output.ends_with(c.endsWith))
      << "ends with: "
      << run.output.substr(run.output.size() - std::min<std::size_t>(run.output.size(), 200));
  EXPECT_EQ(readFile("savefile.txt"), c.savefileAfter);
  EXPECT_EQ(folderContents(), (std::set<std::string>{"savefile.txt", "title.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Scripts, Program,
                         ::testing::ValuesIn(testing::redirectedRuns(PLAYTHROUGH)),
                         testing::runName);

// The whole story down a pipe is what the game writes on POSIX too: the text
// of its in-process transcript, byte for byte.
TEST_F(GameFolder, WholeGameWritesTheInProcessTextByteForByte) {
  const GameRun run = play(testing::winningScript(PLAYTHROUGH));
  ASSERT_TRUE(run.ended) << "the game did not end at the end of its input";
  EXPECT_EQ(run.status, 0u);
  EXPECT_TRANSCRIPT(testing::shownOnAPipe(readFile(PLAYTHROUGH_SHOWN.string())), run.output);
}

// Whether `errors` is one notice that progress could not be saved, with the
// system's reason.
::testing::AssertionResult oneNotice(const std::string& errors) {
  constexpr std::string_view START = "Your progress could not be saved (";
  constexpr std::string_view END = ").\n";
  if (errors.starts_with(START) && errors.ends_with(END) &&
      errors.size() > START.size() + END.size() && errors.find('\n') == errors.size() - 1) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not one notice: \"" << errors << "\"";
}

// A checkpoint that cannot be written (a folder where the save's temporary
// file goes), down a pipe: the story keeps its bytes, and the notice goes to
// standard error, once for the whole game.
TEST_F(GameFolder, WholeGameWithAFolderInTheSavesPlace) {
  std::filesystem::create_directory("savefile.txt.saving");
  const GameRun run = play(testing::winningScript(PLAYTHROUGH));
  ASSERT_TRUE(run.ended) << "the game did not end at the end of its input";
  EXPECT_EQ(run.status, 0u);
  EXPECT_TRANSCRIPT(testing::shownOnAPipe(readFile(PLAYTHROUGH_SHOWN.string())), run.output);
  EXPECT_TRUE(oneNotice(run.errors));
  EXPECT_FALSE(std::filesystem::exists("savefile.txt"));
}

const std::string REPLACE_QUESTION =
    "Start over and save over it? (Type Y, or N to play without saving)\n";

// A progress file that cannot be read, down a pipe: told on standard error
// with the system's reason; played on without saving, it is left as it was.
// A folder in its place, and a file another program holds open and shares
// with no one (an editor, a virus scanner), are both refused access.
TEST_F(GameFolder, AProgressFileThatCannotBeReadIsToldAndKept) {
  const std::string notRead = "Your progress could not be read (Permission denied).\n";
  for (const bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "folder" : "held");
    GameRun run;
    if (folder) {
      std::filesystem::create_directory("savefile.txt");
      run = play("\nn" + testing::winningScript(PLAYTHROUGH));
      EXPECT_TRUE(std::filesystem::is_directory("savefile.txt"));
      std::filesystem::remove("savefile.txt");
    } else {
      writeFile("savefile.txt", "2");
      const HANDLE held = CreateFileA("savefile.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
      run = play("\nn" + testing::winningScript(PLAYTHROUGH));
      CloseHandle(held);
      EXPECT_EQ(readFile("savefile.txt"), "2");
    }
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0u);
    EXPECT_EQ(run.errors, notRead);
    EXPECT_NE(run.output.find(REPLACE_QUESTION), std::string::npos);
    EXPECT_NE(run.output.find("Your Room\n"), std::string::npos);
  }
}

// --help and --version, down a pipe: the POSIX program's lines, ending in
// "\n" alone, with the help's part on leaving the game told as it is done in
// a console window.
struct Question {
  const char* name;
  std::wstring arguments;
  std::vector<std::string_view> shows;
  std::vector<std::string_view> neverShows;
};

void PrintTo(const Question& c, std::ostream* out) {
  *out << c.name;
}

class CommandLine : public GameFolder, public ::testing::WithParamInterface<Question> {};

TEST_P(CommandLine, AnswersInLinesThatEndInANewlineAlone) {
  const GameRun run = play("", GetParam().arguments);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.output.find('\r'), std::string::npos) << run.output;
  for (const std::string_view text : GetParam().shows) {
    EXPECT_NE(run.output.find(text), std::string::npos) << "missing: " << text << "\n"
                                                        << run.output;
  }
  for (const std::string_view text : GetParam().neverShows) {
    EXPECT_EQ(run.output.find(text), std::string::npos) << "not on Windows: " << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    HelpAndVersion, CommandLine,
    ::testing::Values(
        Question{"version", L" --version", {"tallowmere " TALLOWMERE_VERSION "\n"}, {}},
        Question{"help",
                 L" --help",
                 {"Usage: tallowmere [--help | --version]\n", "Ctrl-Z and then\nEnter", "NO_COLOR",
                  "--version  show the version and exit\n",
                  // The zip puts the card beside the program, and nowhere else.
                  "looked for in the folder the game runs in,\n"
                  "                then beside the program\n\n"},
                 {"Ctrl-D", "fg", "TERM", "installed", "share"}}),
    [](const auto& row) { return std::string(row.param.name); });

// The text speed, taken as on POSIX: each speed plays the same story, and a
// speed that is not one is told on standard error alone, in lines that end
// in "\n" alone, with status 2 and the progress file left alone.
struct SpeedRun {
  const char* name;
  std::wstring arguments;
  std::string_view complaint;  // empty when the game is played
};

void PrintTo(const SpeedRun& c, std::ostream* out) {
  *out << c.name;
}

class SpeedOption : public GameFolder, public ::testing::WithParamInterface<SpeedRun> {};

TEST_P(SpeedOption, PlaysOrTellsTheMistake) {
  const SpeedRun& c = GetParam();
  const GameRun run = play("", c.arguments);
  ASSERT_TRUE(run.ended);
  if (c.complaint.empty()) {
    EXPECT_EQ(run.status, 0u);
    EXPECT_NE(run.output.find("Your Room\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors, "");
    return;
  }
  EXPECT_EQ(run.status, 2u);
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(run.errors.starts_with(c.complaint)) << run.errors;
  EXPECT_NE(run.errors.find("tallowmere [--speed normal|fast|instant] [--plain | --no-plain]\n"
                            "                  [--transcript FILE]\n"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(run.errors.find('\r'), std::string::npos) << run.errors;
  EXPECT_FALSE(std::filesystem::exists("savefile.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedOption,
    ::testing::Values(SpeedRun{"normal", L" --speed normal", {}},
                      SpeedRun{"fast", L" --speed=fast", {}},
                      SpeedRun{"instant", L" --speed instant", {}},
                      SpeedRun{"unknown", L" --speed=slow",
                               "tallowmere: unknown speed \"slow\" (the speeds are normal, "
                               "fast and instant)\n"},
                      SpeedRun{"missing", L" --speed", "tallowmere: --speed needs a speed"}),
    [](const auto& row) { return std::string(row.param.name); });

// A transcript of a whole game in plain lines: the title drawn once, the
// transcript appended to with the commands after their prompts, neither
// with an escape byte or a carriage return; and a transcript that cannot be
// written ends the program at once.
TEST_F(GameFolder, PlainWithATranscript) {
  writeFile("transcript.txt", "before\n");
  const GameRun run =
      play(testing::winningScript(PLAYTHROUGH), L" --plain --transcript transcript.txt");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.status, 0u);
  EXPECT_EQ(run.errors, "");
  std::size_t titles = 0;
  for (std::size_t at = run.output.find("TALLOWMERE\n"); at != std::string::npos;
       at = run.output.find("TALLOWMERE\n", at + 1)) {
    ++titles;
  }
  EXPECT_LE(titles, 1U);
  EXPECT_EQ(run.output.find_first_of("\x1b\r"), std::string::npos);
  const std::string transcript = readFile("transcript.txt");
  EXPECT_TRUE(transcript.starts_with("before\nTallowmere " TALLOWMERE_VERSION " transcript, "))
      << transcript.substr(0, 100);
  EXPECT_NE(transcript.find(">look inventory\n\nYou are holding:\ngun\n>"), std::string::npos);
  EXPECT_NE(transcript.find("Thanks for playing.\n"), std::string::npos);
  EXPECT_EQ(transcript.find_first_of("\x1b\r"), std::string::npos);

  const GameRun refused = play("", L" --transcript no-such-folder\\transcript.txt");
  ASSERT_TRUE(refused.ended);
  EXPECT_EQ(refused.status, 2u);
  EXPECT_EQ(refused.output, "");
  EXPECT_TRUE(refused.errors.starts_with("tallowmere: cannot write the transcript to "))
      << refused.errors;
}

// The shipped program as Explorer shows it before it runs: the fish as its
// icon, and its name and version in its properties.
TEST(ShippedProgram, CarriesItsIconAndVersion) {
  const std::string file = SHIPPED_GAME.string();
  const HMODULE program = LoadLibraryExA(file.c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(program, nullptr);
  // "#14": the resource type of an icon group, each picture of one icon.
  EXPECT_NE(FindResourceA(program, "TALLOWMERE", "#14"), nullptr);
  FreeLibrary(program);

  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &unused);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, info.data()));
  const auto value = [&info](const std::string& name) {
    void* text = nullptr;
    UINT length = 0;
    const std::string where = "\\StringFileInfo\\040904B0\\" + name;
    if (VerQueryValueA(info.data(), where.c_str(), &text, &length) == 0 || length == 0) {
      return std::string();
    }
    return std::string(static_cast<const char*>(text), length - 1);
  };
  EXPECT_EQ(value("ProductName"), "Tallowmere");
  EXPECT_EQ(value("ProductVersion"), TALLOWMERE_VERSION);
  EXPECT_EQ(value("FileVersion"), TALLOWMERE_VERSION);
  EXPECT_EQ(value("OriginalFilename"), "tallowmere.exe");
}

}  // namespace
}  // namespace tallowmere
