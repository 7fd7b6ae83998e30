// The command reader: splitting, classification, its own answers, and what
// it leaves in the input.
#include "input/command_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "support/scripted_console.h"
#include "support/texts.h"

namespace tallowmere {
namespace {

using testing::entered;
using testing::HELP_TEXT;
using testing::ScriptedConsole;

// What a scene's noun holds before the command, to see whether the command
// carries an object that replaces it.
constexpr const char* EARLIER_NOUN = "earlier";

// The noun a scene goes on with after `command`, having held `earlier`.
std::string nounAfter(const Command& command, const std::string& earlier) {
  // A command without an object leaves the scene's noun alone: "go hallway" carries none, so
  // "earlier" comes back. An object that is present replaces it however odd it looks, as does the
  // "\n" that "look " followed by Enter yields.
  return command.object.value_or(earlier);
}

// One input and what a single readCommand call must make of it: the command returned, the text on
// the console and the input left unread.
struct ReaderCase {
  const char* name;
  // The raw bytes, newlines included. It holds several lines where the reader has to prompt again,
  // and no final newline where the input ends in the middle of a line.
  std::string input;
  // Where two rules fit a line, the order of the reader's checks decides: "go dad?" and "use dad?"
  // stay VERB_GO and VERB_USE, but "look dad?" becomes VERB_SAY. VERB_HANDLED goes with a line
  // that the reader has answered itself, so its transcript holds that answer.
  Verb verb;
  // The result of nounAfter, so EARLIER_NOUN says that the command must carry no object. Spaces
  // count: a run of them before the second word is skipped, but after "at" only one is dropped, so
  // "look at  dresser" gives " dresser", and a trailing space stays in the noun.
  std::string noun;
  // entered() stands for a line read together with its newline. Cases whose newline was not read,
  // because the line was cut or the input ended, spell out "{in:...}" instead. After a verb left
  // to the scene comes just one "\n".
  std::string transcript;  // everything after the first ">"
  // What the next read would find. Of "look at the dresser over there" the first 28 characters are
  // taken, which leaves "re\n". A line of exactly 28 leaves its bare "\n" behind, so the next read
  // starts with an empty line.
  std::string leftOver;
};

// GoogleTest finds this overload by its argument's namespace and prints the case's name in its
// messages, instead of the bytes of the struct.
void PrintTo(const ReaderCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadCommand : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReadCommand, SplitsClassifiesAndAnswers) {
  const ReaderCase& c = GetParam();
  ScriptedConsole console(c.input);
  Game game{console};
  const Command command = readCommand(game);
  EXPECT_EQ(command.verb, c.verb);
  // Compared through nounAfter, a missing object and a wrong one both show up as a readable
  // string.
  EXPECT_EQ(nounAfter(command, EARLIER_NOUN), c.noun);
  // The first prompt is the same for every case, so it is added here and left out of the table.
  EXPECT_EQ(console.transcript(), ">" + c.transcript);
  EXPECT_EQ(console.unread(), c.leftOver);
  // Holds even for the line that ends without a newline: words were read before the end of the
  // input, so the command still counts and the game goes on.
  EXPECT_FALSE(console.quitting());
}

// The answer to an unknown verb is built from the first word as typed: "dance" ends in a small e
// and gets "d", while "jump" and "DANCE" get "ed". "turn" and "pick" are verbs only with "on" and
// "up"; without them they get that same answer. A line of fewer than two words is no command:
// "help", an empty line and "   " each bring a new prompt within one call, until "look around"
// returns. The case names become test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadCommand,
    ::testing::Values(
        ReaderCase{"lookAtDresser", "look at dresser\n", VERB_LOOK, "dresser",
                   entered("look at dresser") + "\n", ""},
        ReaderCase{"caseIsKeptInTheNoun", "LOOK AT Dresser\n", VERB_LOOK, "Dresser",
                   entered("LOOK AT Dresser") + "\n", ""},
        ReaderCase{"lookTakesTheSecondWord", "look dresser\n", VERB_LOOK, "dresser",
                   entered("look dresser") + "\n", ""},
        ReaderCase{"restKeepsItsSpaces", "look at the old dresser\n", VERB_LOOK, "the old dresser",
                   entered("look at the old dresser") + "\n", ""},
        ReaderCase{"spacesBeforeSecondWordSkipped", "look   at dresser\n", VERB_LOOK, "dresser",
                   entered("look   at dresser") + "\n", ""},
        ReaderCase{"twoSpacesAfterAt", "look at  dresser\n", VERB_LOOK, " dresser",
                   entered("look at  dresser") + "\n", ""},
        ReaderCase{"trailingSpace", "look at dresser \n", VERB_LOOK, "dresser ",
                   entered("look at dresser ") + "\n", ""},
        ReaderCase{"lookAndASpace", "look \n", VERB_LOOK, "\n", entered("look ") + "\n", ""},
        ReaderCase{"tabIsPartOfAWord", "look\tat dresser\n", VERB_HANDLED, EARLIER_NOUN,
                   entered("look\tat dresser") + "Sorry, I've never look\tated before\n\n", ""},
        ReaderCase{"goToHallway", "go to hallway\n", VERB_GO, "hallway",
                   entered("go to hallway") + "\n", ""},
        ReaderCase{"goWithoutToKeepsNoun", "go hallway\n", VERB_GO, EARLIER_NOUN,
                   entered("go hallway") + "\n", ""},
        ReaderCase{"goToAlone", "go to\n", VERB_GO, EARLIER_NOUN, entered("go to") + "\n", ""},
        ReaderCase{"lookAtAlone", "look at\n", VERB_LOOK, EARLIER_NOUN, entered("look at") + "\n",
                   ""},
        ReaderCase{"turnOnLamp", "turn on lamp\n", VERB_USE, "lamp", entered("turn on lamp") + "\n",
                   ""},
        ReaderCase{"turnWithoutOn", "turn lamp\n", VERB_HANDLED, EARLIER_NOUN,
                   entered("turn lamp") + "Sorry, I've never turned before\n\n", ""},
        ReaderCase{"dadAsSecondWord", "hey dad?\n", VERB_SAY, EARLIER_NOUN,
                   entered("hey dad?") + "\n", ""},
        ReaderCase{"sayHello", "say hello\n", VERB_SAY, EARLIER_NOUN, entered("say hello") + "\n",
                   ""},
        ReaderCase{"goBeatsDad", "go dad?\n", VERB_GO, EARLIER_NOUN, entered("go dad?") + "\n", ""},
        ReaderCase{"useBeatsDad", "use dad?\n", VERB_USE, "dad?", entered("use dad?") + "\n", ""},
        ReaderCase{"lookDadIsSay", "look dad?\n", VERB_SAY, EARLIER_NOUN,
                   entered("look dad?") + "\n", ""},
        ReaderCase{"checkOutLamp", "check out lamp\n", VERB_LOOK, "lamp",
                   entered("check out lamp") + "\n", ""},
        ReaderCase{"checkLamp", "check lamp\n", VERB_LOOK, "lamp", entered("check lamp") + "\n",
                   ""},
        ReaderCase{"examine", "Examine tile\n", VERB_LOOK, "tile", entered("Examine tile") + "\n",
                   ""},
        ReaderCase{"pickUpGun", "pick up gun\n", VERB_TAKE, "gun", entered("pick up gun") + "\n",
                   ""},
        ReaderCase{"pickWithoutUp", "pick gun\n", VERB_HANDLED, EARLIER_NOUN,
                   entered("pick gun") + "Sorry, I've never picked before\n\n", ""},
        ReaderCase{"take", "get gun\n", VERB_TAKE, "gun", entered("get gun") + "\n", ""},
        ReaderCase{"readBook", "read book\n", VERB_READ, "book", entered("read book") + "\n", ""},
        ReaderCase{"readToDad", "read to dad\n", VERB_READ_TO, "dad", entered("read to dad") + "\n",
                   ""},
        ReaderCase{"pry", "plyify lock\n", VERB_PRY, "lock", entered("plyify lock") + "\n", ""},
        ReaderCase{"throw", "toss gun\n", VERB_THROW, "gun", entered("toss gun") + "\n", ""},
        ReaderCase{"shoot", "shoot tile\n", VERB_SHOOT, "tile", entered("shoot tile") + "\n", ""},
        ReaderCase{"switch", "switch radio\n", VERB_SWITCH, "radio", entered("switch radio") + "\n",
                   ""},
        ReaderCase{"shift", "shift gears\n", VERB_SHIFT, "gears", entered("shift gears") + "\n",
                   ""},
        ReaderCase{"open", "open glovebox\n", VERB_OPEN, "glovebox",
                   entered("open glovebox") + "\n", ""},
        ReaderCase{"grab", "grab grabber\n", VERB_GRAB, "grabber", entered("grab grabber") + "\n",
                   ""},
        ReaderCase{"unbuckle", "UNBUCKLE dad\n", VERB_UNBUCKLE, "dad",
                   entered("UNBUCKLE dad") + "\n", ""},
        ReaderCase{"unknownEndingInE", "dance now\n", VERB_HANDLED, EARLIER_NOUN,
                   entered("dance now") + "Sorry, I've never danced before\n\n", ""},
        ReaderCase{"unknownOther", "jump now\n", VERB_HANDLED, EARLIER_NOUN,
                   entered("jump now") + "Sorry, I've never jumped before\n\n", ""},
        ReaderCase{"capitalEIsNotE", "DANCE now\n", VERB_HANDLED, EARLIER_NOUN,
                   entered("DANCE now") + "Sorry, I've never DANCEed before\n\n", ""},
        ReaderCase{"percentIsPlainText", "100% sure\n", VERB_HANDLED, EARLIER_NOUN,
                   entered("100% sure") + "Sorry, I've never 100%ed before\n\n", ""},
        ReaderCase{"helpMe", "help me\n", VERB_HANDLED, EARLIER_NOUN,
                   entered("help me") + HELP_TEXT + "\n", ""},
        ReaderCase{"helpAndASpace", "help \n", VERB_HANDLED, EARLIER_NOUN,
                   entered("help ") + HELP_TEXT + "\n", ""},
        ReaderCase{"oneWordPromptsAgain", "help\n\n   \nlook around\n", VERB_LOOK, "around",
                   entered("help") + ">" + entered("") + ">" + entered("   ") + ">" +
                       entered("look around") + "\n",
                   ""},
        // 28 characters are taken; the rest is the next line.
        ReaderCase{"longLineIsCut", "look at the dresser over there\n", VERB_LOOK,
                   "the dresser over the", "{in:look at the dresser over the}\n", "re\n"},
        ReaderCase{"exactly28LeavesTheNewline", "look at the dresser in my ro\n", VERB_LOOK,
                   "the dresser in my ro", "{in:look at the dresser in my ro}\n", "\n"},
        ReaderCase{"oneLetterWordAnd26", "a abcdefghijklmnopqrstuvwxyz\n", VERB_HANDLED,
                   EARLIER_NOUN,
                   "{in:a abcdefghijklmnopqrstuvwxyz}Sorry, I've never aed before\n\n", "\n"},
        ReaderCase{"useLongestNoun", "use abcdefghijklmnopqrstuvwx\n", VERB_USE,
                   "abcdefghijklmnopqrstuvwx", "{in:use abcdefghijklmnopqrstuvwx}\n", "\n"},
        ReaderCase{"lastLineWithoutNewline", "look around", VERB_LOOK, "around",
                   "{in:look around}{eof}\n", ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Every word the reader knows for a verb, each in a command of its own.
struct Synonym {
  // Without the newline, which the test adds. It needs at least two words, or the reader would
  // prompt again and meet the end of the input.
  const char* line;
  Verb verb;
  const char* noun;
};

class ReadSynonym : public ::testing::TestWithParam<Synonym> {};

// A word the reader did not know would come back as VERB_HANDLED with a "Sorry" line, so both the
// verb and the transcript would give it away.
TEST_P(ReadSynonym, IsItsVerb) {
  const Synonym& c = GetParam();
  ScriptedConsole console(std::string(c.line) + "\n");
  Game game{console};
  const Command command = readCommand(game);
  EXPECT_EQ(command.verb, c.verb) << c.line;
  EXPECT_EQ(nounAfter(command, EARLIER_NOUN), c.noun) << c.line;
  EXPECT_EQ(console.transcript(), ">" + entered(c.line) + "\n") << "no answer of its own";
}

// The words for going are followed by "to", since without it the command carries no object and the
// noun would stay EARLIER_NOUN.
INSTANTIATE_TEST_SUITE_P(
    Words, ReadSynonym,
    ::testing::Values(
        Synonym{"go to hallway", VERB_GO, "hallway"},
        Synonym{"walk to hallway", VERB_GO, "hallway"},
        Synonym{"run to hallway", VERB_GO, "hallway"},
        Synonym{"skedaddle to hallway", VERB_GO, "hallway"},
        Synonym{"saunter to hallway", VERB_GO, "hallway"}, Synonym{"use lamp", VERB_USE, "lamp"},
        Synonym{"utilize lamp", VERB_USE, "lamp"}, Synonym{"look lamp", VERB_LOOK, "lamp"},
        Synonym{"check lamp", VERB_LOOK, "lamp"}, Synonym{"see lamp", VERB_LOOK, "lamp"},
        Synonym{"examine lamp", VERB_LOOK, "lamp"}, Synonym{"throw gun", VERB_THROW, "gun"},
        Synonym{"toss gun", VERB_THROW, "gun"}, Synonym{"acquire gun", VERB_TAKE, "gun"},
        Synonym{"obtain gun", VERB_TAKE, "gun"}, Synonym{"pickup gun", VERB_TAKE, "gun"},
        Synonym{"get gun", VERB_TAKE, "gun"}, Synonym{"take gun", VERB_TAKE, "gun"},
        Synonym{"ply lock", VERB_PRY, "lock"}, Synonym{"plyify lock", VERB_PRY, "lock"},
        Synonym{"pry lock", VERB_PRY, "lock"}),
    [](const auto& testCase) {
      // The test is named after the line's first word, "walk" for "walk to hallway". Test names
      // must be unique, so two entries cannot begin with the same word.
      const std::string line = testCase.param.line;
      return line.substr(0, line.find(' '));
    });

// Three lines but two calls: the lone "poop" is one word and only brings a new prompt, so the
// first call goes on to take the second line as well.
TEST(ReadCommandPoop, FirstTimeThenNoneLeft) {
  ScriptedConsole console("poop\npoop now\npoop now\n");
  Game game{console};
  EXPECT_EQ(readCommand(game).verb, VERB_HANDLED);
  // Called for its effect on the transcript: the same words now get the other answer, because the
  // game remembers the first time.
  readCommand(game);
  EXPECT_EQ(console.transcript(),
            ">{in:poop\u21b5}\n>{in:poop now\u21b5}\nYou grunt and a dribble runs down your "
            "leg.\n\n>{in:poop now\u21b5}\nThere's none left.\n\n");
  EXPECT_TRUE(game.pooped);
}

// The lone "help" is not a command, so the reader prompts again and finds the input at its end
// with nothing typed. That, unlike a last line without a newline, makes the console quit.
TEST(ReadCommandEndOfInput, EndsTheGameAfterANewline) {
  ScriptedConsole console("help\n");
  Game game{console};
  const Command command = readCommand(game);
  // The caller still gets a command back after the end of the input, and its verb must not be
  // VERB_NONE.
  EXPECT_NE(command.verb, VERB_NONE);
  EXPECT_TRUE(console.quitting());
  EXPECT_EQ(console.transcript(), ">{in:help\u21b5}\n>{eof}\n");
}

TEST(WordsEqual, WholeWordsIgnoringCaseOfAToZOnly) {
  EXPECT_TRUE(wordsEqual("lamp", "LAMP"));
  EXPECT_TRUE(wordsEqual("LaMp", "lAmP"));
  EXPECT_TRUE(wordsEqual("", ""));
  EXPECT_FALSE(wordsEqual("lam", "lamp"));
  EXPECT_FALSE(wordsEqual("lamps", "lamp"));
  EXPECT_FALSE(wordsEqual("lamp", ""));
  EXPECT_TRUE(wordsEqual("dad?", "DAD?"));
  // "[" and "{" are 0x20 apart, just as "A" and "a" are, so folding by that bit without checking
  // for a letter would make them equal.
  EXPECT_FALSE(wordsEqual("[", "{"));  // only letters fold
  // The bytes 0xC9 and 0xE9 also differ by 0x20, but they lie outside A to Z and must stay
  // different.
  EXPECT_FALSE(wordsEqual("\xc9t\xe9", "\xe9t\xe9"));
}

// The set is one string with spaces between its words, and case is ignored as in wordsEqual.
TEST(IsOneOf, AnyWholeWordOfTheSet) {
  EXPECT_TRUE(isOneOf("Dad", "dad seatbelt dad's"));
  EXPECT_TRUE(isOneOf("DAD'S", "dad seatbelt dad's"));
  EXPECT_TRUE(isOneOf("seatbelt", "dad seatbelt dad's"));
  // The start of a word in the set is no match, so a plain substring search would not do.
  EXPECT_FALSE(isOneOf("da", "dad seatbelt dad's"));
  EXPECT_FALSE(isOneOf("seat", "dad seatbelt dad's"));
  // This text does occur in the set, but across a space, and a match may cover one word only.
  EXPECT_FALSE(isOneOf("dad seatbelt", "dad seatbelt dad's"));
  // An empty word matches nothing, though wordsEqual holds two empty strings equal.
  EXPECT_FALSE(isOneOf("", "dad seatbelt"));
  EXPECT_FALSE(isOneOf("dad", ""));
}

}  // namespace
}  // namespace tallowmere
