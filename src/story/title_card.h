// Where the title card is found: a player's own card in the working folder
// wins, then the one beside the program, then the installed one.
#pragma once

#include <filesystem>
#include <vector>

namespace tallowmere {

// The folders to look in, in order: the working folder (an empty path, so the
// card is opened by its bare name), `programFolder`, and the installed data
// folder found from it, so that a moved install still finds its card. With
// `programFolder` unknown (empty), the working folder alone.
std::vector<std::filesystem::path> titleCardFolders(const std::filesystem::path& programFolder);

// The folders showTitleCard looks in from now on; the first in which
// title.txt can be opened wins. Until a front end says more, the working
// folder alone.
void setTitleCardFolders(std::vector<std::filesystem::path> folders);

}  // namespace tallowmere
