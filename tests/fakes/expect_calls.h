// Compares recorded lines with an expected table; on a mismatch names the
// first difference and prints both lists in full.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fakes {

::testing::AssertionResult SameCalls(const std::vector<std::string>& expected,
                                     const std::vector<std::string>& actual);

#define EXPECT_CALLS(expected, actual) EXPECT_TRUE(::fakes::SameCalls((expected), (actual)))

}  // namespace fakes
