// The control's narrow copies of the host's texts, in global memory from
// Marshal::StringToHGlobalAnsi, each with one owner.
#pragma once

#include <cstring>

#include "platform/unique_any.h"
#include "platform/wpf/marshal.h"

namespace TarvelMediaControl {

// Overwrites a secret's bytes before its memory goes back, through volatile
// stores that the compiler may not drop as dead.
inline void WipeAndFreeHGlobal(char* text) {
    volatile char* bytes = text;
    for (std::size_t i = 0, n = std::strlen(text); i < n; ++i) {
        bytes[i] = '\0';
    }
    wpf::Marshal::FreeHGlobal(text);
}

using HostText = wpf::unique_hglobal_ansi;
// For the password: wiped, then released.
using SecretHostText = unique_any<char*, &WipeAndFreeHGlobal>;

// A narrow copy of a host text; a null text gives an empty owner.
template <typename Owner = HostText>
Owner NarrowCopy(const wchar_t* text) {
    return Owner(wpf::Marshal::StringToHGlobalAnsi(text));
}

}  // namespace TarvelMediaControl
