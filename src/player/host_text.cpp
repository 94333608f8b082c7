#include "player/host_text.h"

#include <atomic>
#include <cstring>

#include "platform/wpf/wpf.h"

namespace TarvelMediaControl {

namespace {
std::atomic<std::size_t> liveTexts{0};
}  // namespace

namespace host_text_detail {

void FreeText(char* text) {
    wpf::Marshal::FreeHGlobal(text);
    liveTexts.fetch_sub(1);
}

void WipeAndFreeText(char* text) {
    SecureZeroMemory(text, std::strlen(text));
    FreeText(text);
}

char* CopyText(const wchar_t* text) {
    char* copy = wpf::Marshal::StringToHGlobalAnsi(text);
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
