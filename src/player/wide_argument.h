// A library text (CP_ACP) widened for the length of one host callback, for
// the player's faces: no allocation for texts of ordinary length.
//
// Threads: any; one object per call.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/win32/win32.h"

namespace TarvelMediaControl {

// On the stack when the text is of ordinary length, on the heap beyond.
// Null stays null.
class WideArgument {
  public:
    static constexpr std::size_t kStackChars = 256;

    // stack_ is left uninitialised: it is filled before it is read, and a
    // callback's hot path should not clear 1 KiB it may not use.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
    explicit WideArgument(const char* text) {
        if (text == nullptr) {
            return;
        }
        if (WidenAscii(text)) {
            text_ = stack_.data();
            return;
        }
        if (MultiByteToWideChar(CP_ACP, 0, text, -1, stack_.data(), static_cast<int>(kStackChars)) >
            0) {
            text_ = stack_.data();
            return;
        }
        heap_ = WideFromAnsi(text);
        text_ = heap_.c_str();
    }
    WideArgument(const WideArgument&) = delete;  // text_ may point into this object
    WideArgument& operator=(const WideArgument&) = delete;
    ~WideArgument() = default;

    const wchar_t* get() const { return text_; }

  private:
    // Every ANSI code page, UTF-8 among them, keeps ASCII as it is: most of
    // the library's texts (errors, times) need no conversion beyond a copy.
    bool WidenAscii(const char* text) {
        unsigned char high = 0;
        for (std::size_t i = 0; i < kStackChars; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            high |= byte;
            stack_[i] = static_cast<wchar_t>(byte);
            if (byte == 0) {
                return (high & 0x80U) == 0;
            }
        }
        return false;
    }

    const wchar_t* text_ = nullptr;
    std::array<wchar_t, kStackChars> stack_;
    std::wstring heap_;
};

}  // namespace TarvelMediaControl
