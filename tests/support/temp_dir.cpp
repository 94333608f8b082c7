#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <system_error>

namespace test_support {

TempDir::TempDir() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        ADD_FAILURE() << "no temporary folder: " << error.message();
        return;
    }
    // create_directory reports whether it made the folder, so a name that
    // another process took first is simply passed over.
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            base / ("mediacontrol-" + std::to_string(entropy()) + "-" + std::to_string(attempt));
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    ADD_FAILURE() << "cannot make a temporary folder under " << base;
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace test_support
