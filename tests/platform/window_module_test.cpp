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
    // The platform library is loaded into every test executable; module
    // names compare without regard to case.
#if defined(_WIN32)
    const HMODULE library = GetModuleHandleW(L"mcplatform.dll");
    const wchar_t* upper = L"MCPLATFORM.DLL";
#else
    const HMODULE library = GetModuleHandleW(L"libmcplatform.so");
    const wchar_t* upper = L"LIBMCPLATFORM.SO";
#endif
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library, GetModuleHandleW(nullptr));
    EXPECT_EQ(GetModuleHandleW(upper), library);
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
    // The stand-in has the arrow alone; Win32 has every system cursor. Both
    // fail for resources a module does not have, with one of the resource
    // errors (Win32 names the part that is missing: data, type or name).
    const Case failing[] = {
        {"from a module's resources", GetModuleHandleW(nullptr), IDC_ARROW},
        {"by name", nullptr, L"arrow"},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.name);
        SetLastError(kUntouched);
        EXPECT_EQ(LoadCursorW(c.instance, c.cursor), nullptr);
        const DWORD error = GetLastError();
        EXPECT_TRUE(error == ERROR_RESOURCE_DATA_NOT_FOUND ||
                    error == ERROR_RESOURCE_TYPE_NOT_FOUND ||
                    error == ERROR_RESOURCE_NAME_NOT_FOUND)
            << "error " << error;
    }
}

}  // namespace
