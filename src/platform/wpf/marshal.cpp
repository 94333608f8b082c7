/*
 * Turns wide text into a malloc'd CP_ACP copy by measuring first and converting second, and frees
 * such copies.
 */
#include "platform/wpf/marshal.h"

#include <cstdlib>
#include <new>

#include "platform/win32/win32.h"

namespace wpf {

char* Marshal::StringToHGlobalAnsi(const wchar_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    // Passing -1 counts the NUL too: L"ab" measures 3 in a single-byte code page, so the second
    // call also terminates the copy.
    const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        throw ArgumentException("the text cannot be represented in the ANSI code page");
    }
    // Global memory is the C heap here; FreeHGlobal gives it back.
    auto* copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
    if (copy == nullptr) {
        throw std::bad_alloc();
    }
    WideCharToMultiByte(CP_ACP, 0, text, -1, copy, size, nullptr, nullptr);
    return copy;
}

void Marshal::FreeHGlobal(void* hglobal) {
    std::free(hglobal);
}

}  // namespace wpf
