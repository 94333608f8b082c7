#include "support/drive_c.h"

#include <gtest/gtest.h>

#include <system_error>

#include "platform/win32/drive.h"

namespace test_support {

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

std::filesystem::path ScopedDriveC::LogFolderPath() const {
    return Root() / "Temp" / "Logs" / "Nuvalo";
}

}  // namespace test_support
