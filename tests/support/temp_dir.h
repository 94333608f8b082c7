// A fresh, empty folder under the system's temporary folder for the length
// of a test, removed with everything in it when the owner goes away.
#pragma once

#include <filesystem>

namespace test_support {

class TempDir {
  public:
    // Records a test failure (ADD_FAILURE) and leaves Path() empty when no
    // folder can be made.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace test_support
