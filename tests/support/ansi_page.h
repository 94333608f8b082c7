// Texts spelled out in the bytes of the ANSI code page the tests run under:
// UTF-8 on the Win32 stand-in, 1252 under Wine (an English locale). Tests
// give both spellings, so an expectation is never made by the conversion it
// checks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32.h"

namespace test_support {

inline std::string InAnsiPage(const std::string& utf8, const std::string& windows1252) {
    switch (GetACP()) {
        case CP_UTF8:
            return utf8;
        case 1252:
            return windows1252;
        default:
            ADD_FAILURE() << "no spelling for ANSI code page " << GetACP();
            return {};
    }
}

}  // namespace test_support
