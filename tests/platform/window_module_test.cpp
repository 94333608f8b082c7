// Module handles and the system cursor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <string>

#include "platform/win32/win32.h"
#include "window_test_support.h"

namespace {

using window_test::kUntouched;

std::wstring ExecutableName() {
#if defined(_WIN32)
    std::array<wchar_t, 4096> path{};
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    const std::wstring full(path.data(), length);
    return full.substr(full.find_last_of(L"\\/") + 1);
#else
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    const std::string full(path.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
    const std::string base = full.substr(full.rfind('/') + 1);
    return std::wstring(base.begin(), base.end());
#endif
}

TEST(ModuleHandle, NullNameIsTheExecutableAndStable) {
    const HMODULE executable = GetModuleHandleW(nullptr);
    ASSERT_NE(executable, nullptr);
    EXPECT_EQ(GetModuleHandleW(nullptr), executable);
    EXPECT_EQ(GetModuleHandleW(ExecutableName().c_str()), executable);
}

TEST(ModuleHandle, ALoadedLibraryHasItsOwnHandle) {
    // The platform library is loaded into every test executable.
    const HMODULE library = GetModuleHandleW(L"libmcplatform.so");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library, GetModuleHandleW(nullptr));
    EXPECT_EQ(GetModuleHandleW(L"LIBMCPLATFORM.SO"), library);
}

TEST(ModuleHandle, UnknownModuleFails) {
    SetLastError(kUntouched);
    EXPECT_EQ(GetModuleHandleW(L"libNotLoadedHere.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Cursor, TheArrowIsOneSharedSystemCursor) {
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);

    struct Case {
        const char* name;
        HINSTANCE instance;
        LPCWSTR cursor;
    };
    const Case failing[] = {
        {"another system id", nullptr, MAKEINTRESOURCEW(32513)},
        {"from a module's resources", GetModuleHandleW(nullptr), IDC_ARROW},
        {"by name", nullptr, L"arrow"},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.name);
        SetLastError(kUntouched);
        EXPECT_EQ(LoadCursorW(c.instance, c.cursor), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    }
}

}  // namespace
