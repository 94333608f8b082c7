#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace test_support {

std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
    }
    return bytes.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
    }
}

}  // namespace test_support
