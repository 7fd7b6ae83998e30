// Where the running program lies, so the game can find the title card that
// came with it: the folders Windows looks for the card in.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace tallowmere {

// The folder holding the running program, as Windows loaded it; empty when
// it cannot be told.
std::filesystem::path programFolder();

// The folders the title card is looked for in, in order: a player's own card
// in the working folder (an empty path), then the one the zip put beside the
// program in `programFolder`. With `programFolder` unknown (empty), the
// working folder alone.
std::vector<std::filesystem::path> titleCardFolders(const std::filesystem::path& programFolder);

// The help's title.txt entry, naming those folders.
inline constexpr std::string_view TITLE_CARD_HELP =
    "  title.txt     the title card, looked for in the folder the game runs in,\n"
    "                then beside the program\n";

}  // namespace tallowmere
