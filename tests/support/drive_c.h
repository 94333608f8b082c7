// Points drive C at a temporary folder for the length of a test, so that
// "C:\Temp\Logs\Nuvalo\..." lands in a folder of the test's own, and puts
// the previous root back afterwards. Drive roots are process-wide: use one
// at a time (gtest runs a binary's tests one after another). On Windows the
// real drive C is used and the log folder is made afresh and removed.
//
//   test_support::ScopedDriveC drive;                 // with the log folder
//   Utilities::WriteException(L"text", L"Method");
//   EXPECT_EQ(drive.Log().Entries().size(), 1u);
#pragma once

#include <filesystem>
#include <string>

#include "support/log_reader.h"
#include "support/temp_dir.h"

namespace test_support {

class ScopedDriveC {
  public:
    enum class LogFolder { Create, Omit };

    // Create makes "Temp/Logs/Nuvalo" inside the new root; Omit leaves the
    // root empty (the log then has nowhere to write).
    explicit ScopedDriveC(LogFolder logFolder = LogFolder::Create);
    ~ScopedDriveC();
    ScopedDriveC(const ScopedDriveC&) = delete;
    ScopedDriveC& operator=(const ScopedDriveC&) = delete;

    // The folder that stands for "C:\" (on Windows, C:\ itself).
    const std::filesystem::path& Root() const {
#if defined(_WIN32)
        return windowsRoot_;
#else
        return root_.Path();
#endif
    }
    // Where the log's files go: <root>/Temp/Logs/Nuvalo.
    std::filesystem::path LogFolderPath() const;
    // A reader of the log files in that folder.
    LogReader Log() const {
        return LogReader(LogFolderPath());
    }

  private:
#if defined(_WIN32)
    std::filesystem::path windowsRoot_;
#else
    TempDir root_;
    std::string previousRoot_;
#endif
};

}  // namespace test_support
