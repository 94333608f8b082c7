/*
 * Equal lists succeed without building any message; otherwise the common part is scanned for the
 * point where they part, and the failure text is put together from there.
 */
#include "fakes/expect_calls.h"

#include <algorithm>
#include <sstream>

namespace fakes {

::testing::AssertionResult SameCalls(const std::vector<std::string>& expected,
                                     const std::vector<std::string>& actual) {
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream message;
    // Scanning stops at the shorter list, so a missing tail counts as a difference too. Expected
    // A, B against actual A gives first = 1, printed as expected B, actual <end>; the index counts
    // from 0.
    const std::size_t common = std::min(expected.size(), actual.size());
    std::size_t first = 0;
    while (first < common && expected[first] == actual[first]) {
        ++first;
    }
    message << "first difference at line " << first << ": expected "
            << (first < expected.size() ? expected[first] : "<end>") << ", actual "
            << (first < actual.size() ? actual[first] : "<end>") << "\n  expected ("
            << expected.size() << " lines):\n";
    for (const std::string& line : expected) {
        message << "    " << line << '\n';
    }
    message << "  actual (" << actual.size() << " lines):\n";
    for (const std::string& line : actual) {
        message << "    " << line << '\n';
    }
    return ::testing::AssertionFailure() << message.str();
}

}  // namespace fakes
