/*
 * Expands a printf-like format from a list of typed arguments. FormatFrom walks the format once,
 * taking the next argument for each %s or %d and checking its type, and Misuse turns a mismatch
 * into a std::logic_error that quotes the format.
 */
#include "platform/afx/string.h"

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void Misuse(const std::string& what, const wchar_t* format, std::size_t at) {
    std::string shown;
    for (const wchar_t* c = format; *c != L'\0'; ++c) {
        // Characters outside printable ASCII become '?', because the exception text is narrow.
        shown.push_back(*c >= 0x20 && *c < 0x7F ? static_cast<char>(*c) : '?');
    }
    throw std::logic_error("CString::Format: " + what + " (format \"" + shown + "\", at " +
                           std::to_string(at) + ")");
}

}  // namespace

void CString::FormatFrom(const wchar_t* format, const FormatArg* args, std::size_t count) {
    if (format == nullptr) {
        throw std::logic_error("CString::Format: null format");
    }
    // The result is built apart from text_ because an argument may point into this very string, as
    // in s.Format(L"%s!", s). It also leaves the old text intact when a check throws.
    std::wstring out;
    std::size_t used = 0;
    const auto next = [&](std::size_t at) -> const FormatArg& {
        if (used >= count) {
            Misuse("missing argument", format, at);
        }
        return args[used++];
    };
    for (std::size_t i = 0; format[i] != L'\0'; ++i) {
        if (format[i] != L'%') {
            out.push_back(format[i]);
            continue;
        }
        const std::size_t at = i;
        // A '%' at the very end reads the terminator as its specifier and lands in the default
        // case, which throws before the loop could step past the end.
        wchar_t spec = format[++i];
        if (spec == L'l' && format[i + 1] == L'd') {
            spec = format[++i];  // %ld: long is 32-bit on the platform, like %d
        }
        switch (spec) {
            case L'%':
                out.push_back(L'%');
                break;
            case L's': {
                const FormatArg& arg = next(at);
                const auto* text = std::get_if<const wchar_t*>(&arg);
                if (text == nullptr) {
                    Misuse("%s needs a wide text", format, at);
                }
                // The platform's printf prints a null text this way.
                out += *text != nullptr ? *text : L"(null)";
                break;
            }
            case L'd': {
                const FormatArg& arg = next(at);
                const auto* value = std::get_if<std::int32_t>(&arg);
                if (value == nullptr) {
                    Misuse("%d needs a 32-bit integer", format, at);
                }
                out += std::to_wstring(*value);
                break;
            }
            default:
                Misuse("unknown specifier", format, at);
        }
    }
    // A call with "%d" and two arguments ends with used 1 and count 2, and throws.
    if (used != count) {
        Misuse("surplus argument", format, used);
    }
    text_ = std::move(out);
}
