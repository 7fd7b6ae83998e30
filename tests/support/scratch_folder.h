// A fresh working folder for tests of the files the game opens by bare name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <system_error>

namespace tallowmere::testing {

// Makes a new temporary folder and works in it for one test; goes back to
// where it was and removes the folder afterwards, whatever the test left.
class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    // A new name each time: create_directory says no to one that exists.
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
      ASSERT_LT(attempt, 100) << "no free name for a scratch folder";
      folder_ = std::filesystem::temp_directory_path() / ("tallowmere-" + std::to_string(random()));
      std::error_code taken;
      if (std::filesystem::create_directory(folder_, taken)) {
        break;
      }
    }
    std::filesystem::current_path(folder_);
  }

  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // A test may have taken write permission away from the folder.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  // The names in the folder, so a test can tell that nothing was left behind.
  std::set<std::string> folderContents() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

}  // namespace tallowmere::testing
