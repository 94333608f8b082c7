// The player's flat interface takes and gives UTF-16 texts (char16_t), the
// control wide ones (wchar_t: 16-bit on Windows, 32-bit here). These convert
// between them, keeping a null text apart from an empty one. The host's
// password passes through here, so every converted text is made at its
// final size at once and wiped when it goes.
//
// Threads: any. Unpaired surrogates and values beyond U+10FFFF become
// U+FFFD.
#pragma once

#include <utility>

#include "platform/win32/win32.h"

namespace TarvelMediaControl {

// A converted text that remembers whether the original was null.
template <typename Char>
class NullableText {
  public:
    NullableText() = default;
    explicit NullableText(BasicSecretText<Char> text) : text_(std::move(text)), isNull_(false) {}
    // Null when the original was null, otherwise the NUL-terminated copy.
    const Char* get() const { return isNull_ ? nullptr : text_.c_str(); }

  private:
    BasicSecretText<Char> text_;
    bool isNull_ = true;
};

NullableText<wchar_t> WideFromUtf16(const char16_t* text);
NullableText<char16_t> Utf16FromWide(const wchar_t* text);

}  // namespace TarvelMediaControl
