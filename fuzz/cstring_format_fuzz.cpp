// CString::Format with the system's own format texts and any arguments that
// fit them (texts of any values and length, any 32-bit number), and with any
// format text and any arguments: the result is the texts and numbers put in
// place, or std::logic_error for a format that does not fit its arguments;
// never a read of the wrong bytes.
#include <stdexcept>
#include <vector>

#include "fuzz_check.h"
#include "platform/afx/afx.h"

namespace {

// Every format text the system hands to CString::Format.
const wchar_t* const kSystemFormats[] = {
    L"%s is too long (more than %d characters); refused",
    L"%s. Method name: [%s]\r\n",
    L"%s\r\n",
    L"Exception occur: %s",
    L"Runtime error: %s",
    L"Snapshot fail, ret = %ld",
    L"Snapshot refused: the file path is longer than %d characters",
    L"[OnDevStatus] channel[%ld] status[%d]",
    L"[OnMP4DownloadStatus] status[%ld] fileName[%s]",
    L"[OnPlayStatus] channel[%ld] status[%d]",
};

struct Arg {
    bool isText = false;
    bool isNull = false;  // a null text
    std::wstring text;
    std::int32_t number = 0;

    const wchar_t* Text() const { return isNull ? nullptr : text.c_str(); }
};

constexpr std::size_t kMaxArgs = 4;

template <typename... Done>
void FormatWith(CString& out, const wchar_t* format, const std::vector<Arg>& args, std::size_t i,
                const Done&... done) {
    if (i == args.size()) {
        out.Format(format, done...);
        return;
    }
    if constexpr (sizeof...(Done) < kMaxArgs) {
        if (args[i].isText) {
            FormatWith(out, format, args, i + 1, done..., args[i].Text());
        } else {
            FormatWith(out, format, args, i + 1, done..., args[i].number);
        }
    }
}

// What the platform's wide printf makes of the specifiers the system uses.
std::wstring Expected(const wchar_t* format, const std::vector<Arg>& args) {
    std::wstring out;
    std::size_t next = 0;
    for (const wchar_t* c = format; *c != L'\0'; ++c) {
        if (*c != L'%') {
            out.push_back(*c);
            continue;
        }
        ++c;
        if (*c == L'%') {
            out.push_back(L'%');
            continue;
        }
        if (*c == L'l') {
            ++c;
        }
        const Arg& arg = args[next++];
        if (*c == L's') {
            out += arg.isNull ? L"(null)" : arg.text.c_str();
        } else {
            out += std::to_wstring(arg.number);
        }
    }
    return out;
}

Arg TakeArg(fuzz::Input& input, bool isText) {
    Arg arg;
    arg.isText = isText;
    if (isText) {
        const auto length = input.Take<std::uint8_t>();
        arg.isNull = length == 0xFF;
        arg.text = input.Wide(arg.isNull ? 0 : length);
    } else {
        arg.number = input.Take<std::int32_t>();
    }
    return arg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const auto choice = input.Take<std::uint8_t>();
    if (choice < std::size(kSystemFormats)) {
        // A system format with arguments of the kinds it asks for.
        const wchar_t* format = kSystemFormats[choice];
        std::vector<Arg> args;
        for (const wchar_t* c = format; *c != L'\0'; ++c) {
            if (*c == L'%' && c[1] != L'%') {
                const wchar_t spec = c[1] == L'l' ? c[2] : c[1];
                args.push_back(TakeArg(input, spec == L's'));
            }
        }
        CString out;
        FormatWith(out, format, args, 0);
        FUZZ_CHECK(out.str() == Expected(format, args));
        return 0;
    }
    // Any format (up to its first NUL) with any arguments: a mismatch is the
    // documented programming error, nothing worse.
    const auto kinds = input.Take<std::uint8_t>();
    std::vector<Arg> args;
    for (std::size_t i = 0; i < (kinds & 7U) % (kMaxArgs + 1); ++i) {
        args.push_back(TakeArg(input, ((kinds >> (3 + i)) & 1U) != 0));
    }
    const std::wstring format = input.Wide(512);
    CString out;
    try {
        FormatWith(out, format.c_str(), args, 0);
    } catch (const std::logic_error&) {
        return 0;
    }
    FUZZ_CHECK(out.str() == Expected(format.c_str(), args));
    return 0;
}
