// The system's bounded copies of the host's texts: the narrow copies the
// player makes of address, user name, password, time texts and snapshot
// path (HostText, SecretHostText), and the session's fixed buffers for
// address, user name, password (30 bytes) and snapshot path (256 bytes).
// A text that fits is copied whole, one that does not is refused and leaves
// the buffer empty, nothing is read past the buffer's size of a text without
// a terminator, and a wiped buffer holds only zeros.
#include <memory>

#include "fuzz_check.h"
#include "platform/win32/win32.h"
#include "playback/bounded_text.h"
#include "player/host_text.h"

namespace {

template <std::size_t N>
void CheckBufferCopy(const std::string& text) {
    char buffer[N];
    std::memset(buffer, 'x', N);
    const std::size_t length = std::strlen(text.c_str());
    const bool copied = CopyTextIfItFits(buffer, text.c_str());
    FUZZ_CHECK(copied == (length < N));
    if (copied) {
        FUZZ_CHECK(std::strcmp(buffer, text.c_str()) == 0);
    } else {
        FUZZ_CHECK(buffer[0] == '\0');
    }
    WipeText(buffer);
    for (const char c : buffer) {
        FUZZ_CHECK(c == '\0');
    }

    // Exactly N readable bytes and no NUL among them: refused, and the
    // sanitizer sees any read beyond them.
    const auto unterminated = std::make_unique<char[]>(N);
    for (std::size_t i = 0; i < N; ++i) {
        unterminated[i] =
            text.empty() || text[i % text.size()] == '\0' ? '?' : text[i % text.size()];
    }
    FUZZ_CHECK(!CopyTextIfItFits(buffer, unterminated.get()));
    FUZZ_CHECK(buffer[0] == '\0');
}

template <typename Owner>
void CheckNarrowCopy(const std::wstring& wide) {
    const std::size_t before = TarvelMediaControl::LiveHostTexts();
    {
        const Owner copy = TarvelMediaControl::NarrowCopy<Owner>(wide.c_str());
        FUZZ_CHECK(copy.get() != nullptr);
        FUZZ_CHECK(TarvelMediaControl::LiveHostTexts() == before + 1);
        const int needed =
            WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
        FUZZ_CHECK(needed > 0);
        std::string expected(static_cast<std::size_t>(needed), '\0');
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, expected.data(), needed, nullptr, nullptr);
        FUZZ_CHECK(std::strcmp(copy.get(), expected.c_str()) == 0);
    }
    FUZZ_CHECK(TarvelMediaControl::LiveHostTexts() == before);
    FUZZ_CHECK(!TarvelMediaControl::NarrowCopy<Owner>(nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string text = input.Bytes(input.Take<std::uint16_t>() % 1024);
    CheckBufferCopy<30>(text);
    CheckBufferCopy<256>(text);
    char forNull[30] = {'x'};
    FUZZ_CHECK(CopyTextIfItFits(forNull, nullptr) && forNull[0] == '\0');

    const std::wstring wide = input.Wide(2048);
    CheckNarrowCopy<TarvelMediaControl::HostText>(wide);
    CheckNarrowCopy<TarvelMediaControl::SecretHostText>(wide);
    return 0;
}
