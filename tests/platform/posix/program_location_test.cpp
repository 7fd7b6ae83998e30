// The folders a POSIX program looks for the title card in.
#include "platform/posix/program_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tallowmere {
namespace {

using Folders = std::vector<std::filesystem::path>;

TEST(TitleCardFolders, WorkingFolderThenBesideTheProgramThenTheInstalledData) {
  EXPECT_EQ(titleCardFolders("/opt/games"),
            (Folders{std::filesystem::path(), "/opt/games",
                     std::filesystem::path("/opt/games") / DATA_FROM_PROGRAM}));
}

TEST(TitleCardFolders, AnUnknownProgramFolderLeavesTheWorkingFolderAlone) {
  EXPECT_EQ(titleCardFolders({}), Folders{std::filesystem::path()});
}

TEST(TitleCardFolders, TheHelpNamesTheInstalledFolderAsThisBuildLaysItOut) {
  EXPECT_NE(std::string(titleCardHelp()).find("(" DATA_FROM_PROGRAM " from the program's folder)"),
            std::string::npos);
}

}  // namespace
}  // namespace tallowmere
