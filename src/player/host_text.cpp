#include "player/host_text.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace TarvelMediaControl {

namespace {
std::atomic<std::size_t> liveTexts{0};

// A NUL-terminated copy of text in CP_ACP on the C heap; null for null.
char* AnsiCopy(const wchar_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        throw std::invalid_argument("the text cannot be represented in the ANSI code page");
    }
    auto* copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
    if (copy == nullptr) {
        throw std::bad_alloc();
    }
    WideCharToMultiByte(CP_ACP, 0, text, -1, copy, size, nullptr, nullptr);
    return copy;
}
}  // namespace

namespace host_text_detail {

void FreeText(char* text) {
    std::free(text);
    liveTexts.fetch_sub(1);
}

void WipeAndFreeText(char* text) {
    SecureZeroMemory(text, std::strlen(text));
    FreeText(text);
}

char* CopyText(const wchar_t* text) {
    char* copy = AnsiCopy(text);
    if (copy != nullptr) {
        liveTexts.fetch_add(1);
    }
    return copy;
}

}  // namespace host_text_detail

std::size_t LiveHostTexts() {
    return liveTexts.load();
}

}  // namespace TarvelMediaControl
