/*
 * Replaces glibc's free and realloc so that each block handed to them is searched for a set of
 * byte patterns before the real function gets it. FreedBlocksHolding publishes the caller's
 * pattern list through an atomic pointer, runs the work, then withdraws the list and returns the
 * counters. The hooks see no arguments but the block, so list and counters are globals, shared by
 * all threads. WindowsOf builds the patterns in an order that Describe relies on.
 */
#include "support/posix/freed_memory_watch.h"

#include <malloc.h>
#include <string.h>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FREED_MEMORY_WATCH 0  // the sanitizers own the allocator
#else
#define FREED_MEMORY_WATCH 1
#endif

namespace {

std::atomic<const std::vector<std::string>*> watched{nullptr};
std::atomic<int> inspecting{0};  // frees on other threads still reading the patterns
std::atomic<std::size_t> blocksFound{0};
std::atomic<std::size_t> firstFound{0};

void Search(void* pointer, const std::vector<std::string>& patterns) {
    // The hooks are not told the block's size, so the allocator is asked; its answer may exceed
    // what was requested, and those extra bytes are searched too.
    const std::size_t size = malloc_usable_size(pointer);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const std::string& pattern = patterns[i];
        // UTF-16 and UTF-32 patterns contain zero bytes, so the search goes by length and not by
        // terminator.
        if (memmem(pointer, size, pattern.data(), pattern.size()) != nullptr) {
            // fetch_add returns the old count, so a single thread sees 0 and records the index.
            // The return below counts a block once, however many patterns it holds.
            if (blocksFound.fetch_add(1) == 0) {
                firstFound = i;
            }
            return;
        }
    }
}

// Runs inside free: allocates nothing.
[[maybe_unused]] void Inspect(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    // Must come before the load: a thread that has seen the list is then already counted, and
    // FreedBlocksHolding waits for it.
    inspecting.fetch_add(1);
    if (const std::vector<std::string>* patterns = watched.load()) {
        Search(pointer, *patterns);
    }
    inspecting.fetch_sub(1);
}

void AppendUnits(std::string& bytes, char32_t codePoint, int unitBytes) {
    for (int i = 0; i < unitBytes; ++i) {
        bytes.push_back(static_cast<char>((codePoint >> (8 * i)) & 0xFF));
    }
}

void AppendUtf8(std::string& bytes, char32_t c) {
    if (c < 0x80) {
        bytes.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        bytes.push_back(static_cast<char>(0xC0 | (c >> 6)));
        bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        bytes.push_back(static_cast<char>(0xE0 | (c >> 12)));
        bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        bytes.push_back(static_cast<char>(0xF0 | (c >> 18)));
        bytes.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16Le(std::string& bytes, char32_t c) {
    if (c < 0x10000) {
        AppendUnits(bytes, c, 2);
        return;
    }
    // Surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00, stored as 3D D8 00 DE.
    AppendUnits(bytes, 0xD800 + ((c - 0x10000) >> 10), 2);
    AppendUnits(bytes, 0xDC00 + ((c - 0x10000) & 0x3FF), 2);
}

}  // namespace

#if FREED_MEMORY_WATCH
// glibc's own entry points, under the names the hooks forward to.
extern "C" void __libc_free(void* pointer);
extern "C" void* __libc_realloc(void* pointer, size_t size);

// Every release of memory in the process passes here (operator delete
// included); a block that realloc moves is inspected as freed too.
// The C library's own declarations name the parameters in its reserved style.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" void free(void* pointer) {
    Inspect(pointer);
    __libc_free(pointer);
}
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" void* realloc(void* pointer, size_t size) {
    Inspect(pointer);
    return __libc_realloc(pointer, size);
}
#endif

namespace test_support {

bool FreedMemoryCanBeWatched() {
    return FREED_MEMORY_WATCH != 0;
}

std::vector<std::string> WindowsOf(std::u32string_view secret, std::size_t window) {
    std::vector<std::string> patterns;
    // A secret of 12 characters with a window of 8 starts at 0 to 4 and yields 15 patterns; one
    // shorter than the window yields none.
    for (std::size_t start = 0; start + window <= secret.size(); ++start) {
        std::string utf8;
        std::string utf16;
        std::string utf32;
        for (const char32_t c : secret.substr(start, window)) {
            AppendUtf8(utf8, c);
            AppendUtf16Le(utf16, c);
            AppendUnits(utf32, c, 4);
        }
        patterns.push_back(std::move(utf8));
        patterns.push_back(std::move(utf16));
        patterns.push_back(std::move(utf32));
    }
    return patterns;
}

std::string Utf8Of(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : text) {
        AppendUtf8(bytes, c);
    }
    return bytes;
}

std::string Describe(const FreedFindings& findings) {
    static const char* const kEncodings[] = {"UTF-8", "UTF-16LE", "UTF-32LE"};
    // Three patterns per window: index 7 is 7 % 3 = 1, UTF-16LE, of the window at 7 / 3 = 2. With
    // no blocks found, the index is just its initial 0.
    return std::to_string(findings.blocks) + " freed block(s) held part of the secret, first " +
           kEncodings[findings.firstPattern % 3] + " of the window at character " +
           std::to_string(findings.firstPattern / 3);
}

FreedFindings FreedBlocksHolding(const std::vector<std::string>& patterns,
                                 const std::function<void()>& work) {
    blocksFound = 0;
    firstFound = 0;
    watched.store(&patterns);
    work();
    // Withdrawn before the wait, so that later frees find no list; once the count reaches zero,
    // the caller may destroy the patterns.
    watched.store(nullptr);
    while (inspecting.load() > 0) {
        // a free on another thread still reads the patterns
    }
    return {blocksFound.load(), firstFound.load()};
}

}  // namespace test_support
