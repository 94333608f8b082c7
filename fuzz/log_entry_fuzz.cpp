// The log entry's message line and its UTF-16LE encoding, with messages and
// method names of any length and any wide values: the line is the message,
// ". Method name: [", the method and "]" with CR LF, and its bytes are
// well-formed UTF-16LE that decode to the line, every value that is no
// character replaced by U+FFFD.
#include <vector>

#include "fuzz_check.h"
#include "log/entry_text.h"

namespace {

// Decodes UTF-16LE, failing the check on a lone surrogate.
std::u32string DecodeUtf16Le(const std::vector<unsigned char>& bytes) {
    FUZZ_CHECK(bytes.size() % 2 == 0);
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const char32_t unit = bytes[i] | (static_cast<char32_t>(bytes[i + 1]) << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            FUZZ_CHECK(i + 3 < bytes.size());
            const char32_t low = bytes[i + 2] | (static_cast<char32_t>(bytes[i + 3]) << 8);
            FUZZ_CHECK(low >= 0xDC00 && low <= 0xDFFF);
            out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
            continue;
        }
        FUZZ_CHECK(unit < 0xDC00 || unit > 0xDFFF);
        out.push_back(unit);
    }
    return out;
}

// What the file should hold for `line`, one value per character.
std::u32string Characters(const std::wstring& line) {
    std::u32string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        auto value = static_cast<char32_t>(line[i]);
        if constexpr (sizeof(wchar_t) < 4) {
            if (value >= 0xD800 && value <= 0xDBFF && i + 1 < line.size()) {
                const auto low = static_cast<char32_t>(line[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    out.push_back(0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00));
                    ++i;
                    continue;
                }
            }
        }
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            value = 0xFFFD;
        }
        out.push_back(value);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const auto messageChars = input.Take<std::uint16_t>();
    const std::wstring message = input.Wide(messageChars);
    const std::wstring method = input.Wide(input.remaining());

    // The texts end at their first NUL, as C strings do.
    const std::wstring expected = message.substr(0, message.find(L'\0')) + L". Method name: [" +
                                  method.substr(0, method.find(L'\0')) + L"]\r\n";

    std::vector<unsigned char> bytes = {0xAB};  // appended to, never overwritten
    log_internal::AppendMessageLine(bytes, message, method);
    FUZZ_CHECK(bytes.front() == 0xAB);
    bytes.erase(bytes.begin());
    FUZZ_CHECK(DecodeUtf16Le(bytes) == Characters(expected));
    return 0;
}
