#include "support/drive_c.h"

#include <gtest/gtest.h>

#include <system_error>

#if !defined(_WIN32)
#include "platform/win32/drive.h"
#endif

namespace test_support {

#if defined(_WIN32)
// On Windows (and under Wine) drive C is the real one: the test takes over
// its log folder, fresh and empty, for its length. Tests that do so run one
// at a time (the Windows test preset runs one test process at a time).
ScopedDriveC::ScopedDriveC(LogFolder logFolder) : windowsRoot_("C:\\") {
    std::error_code error;
    std::filesystem::remove_all(LogFolderPath(), error);
    if (logFolder == LogFolder::Create) {
        std::filesystem::create_directories(LogFolderPath(), error);
        if (error) {
            ADD_FAILURE() << "cannot make " << LogFolderPath() << ": " << error.message();
        }
    }
}

ScopedDriveC::~ScopedDriveC() {
    std::error_code ignored;
    std::filesystem::remove_all(LogFolderPath(), ignored);
}
#else
ScopedDriveC::ScopedDriveC(LogFolder logFolder) : previousRoot_(win32_standin::GetDriveRoot(L'C')) {
    win32_standin::SetDriveRoot(L'C', Root().string());
    if (logFolder == LogFolder::Create) {
        std::error_code error;
        std::filesystem::create_directories(LogFolderPath(), error);
        if (error) {
            ADD_FAILURE() << "cannot make " << LogFolderPath() << ": " << error.message();
        }
    }
}

ScopedDriveC::~ScopedDriveC() {
    win32_standin::SetDriveRoot(L'C', previousRoot_);
}
#endif

std::filesystem::path ScopedDriveC::LogFolderPath() const {
    return Root() / "Temp" / "Logs" / "Nuvalo";
}

}  // namespace test_support
