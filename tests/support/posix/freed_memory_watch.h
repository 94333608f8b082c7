// Watches every block of memory the process gives back (free, and the old
// block of a realloc that moves) for a secret, before the allocator reuses
// or overwrites any of it: a secret's copy that nobody wiped is found even
// in part. POSIX only: it takes glibc's free and realloc over. Under the
// sanitizers, which own the allocator, nothing can be watched.
//
//   const auto patterns = test_support::WindowsOf(U"the password", 8);
//   EXPECT_EQ(test_support::FreedBlocksHolding(patterns, [] { ... }).blocks, 0U);
//
// Threads: blocks freed on every thread are watched; one watch at a time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

bool FreedMemoryCanBeWatched();

// The bytes of every run of `window` characters of `secret`, each in UTF-8,
// UTF-16LE and UTF-32LE, as a host's, the system's and the libraries'
// copies and conversions of it would hold them.
std::vector<std::string> WindowsOf(std::u32string_view secret, std::size_t window);

// A text's UTF-8 bytes, made here rather than by the code under test.
std::string Utf8Of(std::u32string_view text);

struct FreedFindings {
    std::size_t blocks = 0;        // blocks that held any pattern when freed
    std::size_t firstPattern = 0;  // the index of the first pattern found
};

// For a failure message: how many blocks, and which window and encoding
// of a WindowsOf pattern list was found first.
std::string Describe(const FreedFindings& findings);

// Runs `work` and reports the blocks freed meanwhile that hold any of
// `patterns`.
FreedFindings FreedBlocksHolding(const std::vector<std::string>& patterns,
                                 const std::function<void()>& work);

}  // namespace test_support
