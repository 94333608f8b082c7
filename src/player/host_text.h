// The control's narrow copies of the host's texts, in CP_ACP on the C heap,
// each with one owner.
//
// Threads: any; the count of live copies is shared by all controls.
#pragma once

#include <cstddef>

#include "platform/win32/win32.h"

namespace TarvelMediaControl {

namespace host_text_detail {
void FreeText(char* text);
// Overwrites the text before its memory goes back: for secrets.
void WipeAndFreeText(char* text);
char* CopyText(const wchar_t* text);
}  // namespace host_text_detail

using HostText = unique_any<char*, &host_text_detail::FreeText>;
// For the password: wiped, then released.
using SecretHostText = unique_any<char*, &host_text_detail::WipeAndFreeText>;

// A narrow copy of a host text in CP_ACP; a null text gives an empty owner.
template <typename Owner = HostText>
Owner NarrowCopy(const wchar_t* text) {
    return Owner(host_text_detail::CopyText(text));
}

// Narrow copies made and not yet released, in the whole process (a
// diagnostic: a control holds three, four for archive playback, until its
// window is destroyed).
std::size_t LiveHostTexts();

}  // namespace TarvelMediaControl
