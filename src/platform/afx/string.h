// CString: wide text with the framework's Format. Format follows the
// platform's wide printf rules for the specifiers the system uses: %s is a
// wide text, %d and %ld are 32-bit signed, %% is a percent sign. It is
// type-safe underneath: a specifier that does not match its argument, a
// missing or surplus argument, or an unknown specifier throws
// std::logic_error (a programming error, found by the tests) instead of
// reading the wrong bytes.
#pragma once
#include "platform/seam_guard.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

class CString {
  public:
    CString() = default;
    // Both implicit, as the framework's own: texts become CStrings where a
    // CString is taken.
    // NOLINTNEXTLINE(google-explicit-constructor)
    CString(const wchar_t* text) : text_(text != nullptr ? text : L"") {}
    // NOLINTNEXTLINE(google-explicit-constructor)
    CString(std::wstring text) : text_(std::move(text)) {}

    template <typename... Args>
    void Format(const wchar_t* format, const Args&... args) {
        const FormatArg list[] = {FormatArg{}, ToArg(args)...};
        FormatFrom(format, list + 1, sizeof...(Args));
    }

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    const wchar_t* GetString() const { return text_.c_str(); }
    // Converts implicitly, as the framework's string does.
    // NOLINTNEXTLINE(google-explicit-constructor)
    operator const wchar_t*() const { return text_.c_str(); }
    const std::wstring& str() const { return text_; }

    CString& operator+=(const CString& other) {
        text_ += other.text_;
        return *this;
    }
    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }

  private:
    using FormatArg = std::variant<std::monostate, const wchar_t*, std::int32_t>;

    static FormatArg ToArg(const wchar_t* text) { return text; }
    // A text given as wchar_t* is a text too, not a pointer to format.
    // NOLINTNEXTLINE(readability-non-const-parameter)
    static FormatArg ToArg(wchar_t* text) { return text; }
    static FormatArg ToArg(const CString& text) { return text.GetString(); }
    static FormatArg ToArg(const std::wstring& text) { return text.c_str(); }
    template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
    static FormatArg ToArg(T value) {
        static_assert(sizeof(T) <= 4 && !std::is_same_v<T, bool>,
                      "CString::Format takes 32-bit integers: convert wider values to LONG");
        static_assert(!std::is_same_v<T, char> && !std::is_same_v<T, wchar_t>,
                      "CString::Format has no character specifier: pass a text");
        static_assert(!std::is_unsigned_v<T> || sizeof(T) < 4,
                      "CString::Format prints signed values: cast to LONG");
        return static_cast<std::int32_t>(value);
    }

    void FormatFrom(const wchar_t* format, const FormatArg* args, std::size_t count);

    std::wstring text_;
};
