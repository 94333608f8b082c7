// A whole file's bytes read into a string, or written from one, for tests
// that copy or spoil media. Either records a test failure (ADD_FAILURE) when
// the file cannot be read or written.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

std::string FileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace test_support
