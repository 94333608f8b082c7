// Window classes: one registration per (module, name), none removed while a
// window of the class lives.
#include <gtest/gtest.h>

#include <cwctype>

#include "platform/win32/win32.h"
#include "window_test_support.h"

namespace {

using window_test::kUntouched;
using window_test::ScopedClass;
using window_test::UniqueClassName;

WNDCLASSW ClassRecord(LPCWSTR name, HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = name;
    return wc;
}

// A module handle that is not the executable's (classes are keyed by the
// value only).
HINSTANCE OtherModule() {
    return reinterpret_cast<HINSTANCE>(0x7000);
}

TEST(WindowClass, SecondRegistrationOfANameFailsForTheSameModuleOnly) {
    const std::wstring name = UniqueClassName(L"Twice");
    const HINSTANCE executable = GetModuleHandleW(nullptr);
    WNDCLASSW wc = ClassRecord(name.c_str(), executable);
    ASSERT_NE(RegisterClassW(&wc), 0);

    SetLastError(kUntouched);
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    // Names compare without case, as Win32's do.
    std::wstring upper = name;
    for (auto& c : upper) {
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    WNDCLASSW upperCase = ClassRecord(upper.c_str(), executable);
    SetLastError(kUntouched);
    EXPECT_EQ(RegisterClassW(&upperCase), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    // The same name under another module is another class.
    WNDCLASSW other = ClassRecord(name.c_str(), OtherModule());
    EXPECT_NE(RegisterClassW(&other), 0);

    EXPECT_TRUE(UnregisterClassW(name.c_str(), executable));
    EXPECT_TRUE(UnregisterClassW(name.c_str(), OtherModule()));
    // Gone: registering anew works.
    EXPECT_NE(RegisterClassW(&wc), 0);
    EXPECT_TRUE(UnregisterClassW(name.c_str(), executable));
}

TEST(WindowClass, NullInstanceMeansTheExecutable) {
    const std::wstring name = UniqueClassName(L"NullInstance");
    WNDCLASSW wc = ClassRecord(name.c_str(), nullptr);
    ASSERT_NE(RegisterClassW(&wc), 0);
    WNDCLASSW found{};
    EXPECT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), name.c_str(), &found));
    EXPECT_EQ(found.hInstance, GetModuleHandleW(nullptr));
    EXPECT_TRUE(UnregisterClassW(name.c_str(), nullptr));
}

TEST(WindowClass, UnregisterFailsWhileAWindowOfTheClassExists) {
    ScopedClass windowClass;
    HWND first = windowClass.Create();
    HWND second = windowClass.Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    SetLastError(kUntouched);
    EXPECT_FALSE(UnregisterClassW(windowClass.name(), GetModuleHandleW(nullptr)));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);

    EXPECT_TRUE(DestroyWindow(first));
    SetLastError(kUntouched);
    EXPECT_FALSE(UnregisterClassW(windowClass.name(), GetModuleHandleW(nullptr)));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);

    EXPECT_TRUE(DestroyWindow(second));
    EXPECT_TRUE(UnregisterClassW(windowClass.name(), GetModuleHandleW(nullptr)));

    SetLastError(kUntouched);
    EXPECT_FALSE(UnregisterClassW(windowClass.name(), GetModuleHandleW(nullptr)));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST(WindowClass, GetClassInfoReturnsTheRegisteredRecord) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ScopedClass windowClass(&DefWindowProcW, brush);
    WNDCLASSW found{};
    ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), windowClass.name(), &found));
    EXPECT_EQ(found.style, CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(found.lpfnWndProc, &DefWindowProcW);
    EXPECT_EQ(found.hbrBackground, brush);
    EXPECT_EQ(found.lpszClassName, windowClass.name());

    SetLastError(kUntouched);
    EXPECT_FALSE(GetClassInfoW(OtherModule(), windowClass.name(), &found));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    DeleteObject(brush);
}

TEST(WindowClass, RegistrationWithoutANameIsRejected) {
    // Refused; which error Win32 reports for it is not documented (the
    // stand-in says ERROR_INVALID_PARAMETER).
    WNDCLASSW wc = ClassRecord(nullptr, nullptr);
    EXPECT_EQ(RegisterClassW(&wc), 0);
}

// A host that opens and closes its only window of a class registers the
// class anew each time: the atoms of the classes that went must come back,
// or registering stops working for good after 16384 rounds.
TEST(WindowClass, RegistrationKeepsWorkingAfterMoreRoundsThanThereAreAtoms) {
    const std::wstring name = UniqueClassName(L"Rounds");
    const HINSTANCE executable = GetModuleHandleW(nullptr);
    const WNDCLASSW wc = ClassRecord(name.c_str(), executable);
    ScopedClass kept;  // holds its atom throughout
    constexpr int kRounds = 0x4000 + 16;
    for (int round = 0; round < kRounds; ++round) {
        SetLastError(kUntouched);
        const ATOM atom = RegisterClassW(&wc);
        ASSERT_NE(atom, 0) << "round " << round << ", error " << GetLastError();
        ASSERT_NE(atom, kept.atom()) << "round " << round << ": an atom still in use";
        ASSERT_TRUE(UnregisterClassW(name.c_str(), executable)) << "round " << round;
    }
    const HWND window = kept.Create();
    EXPECT_NE(window, nullptr) << "the class that kept its atom still works";
    DestroyWindow(window);
}

// Windows documents ERROR_CANNOT_FIND_WND_CLASS for a window of an unknown
// class, which the stand-in reports; Wine's Win32 says
// ERROR_CLASS_DOES_NOT_EXIST.
bool IsUnknownClassError(DWORD error) {
    return error == ERROR_CANNOT_FIND_WND_CLASS || error == ERROR_CLASS_DOES_NOT_EXIST;
}

TEST(WindowClass, WindowsAreCreatedByNameOrAtomAndNotForAnUnknownClass) {
    ScopedClass windowClass;
    HWND byAtom = CreateWindowExW(0, MAKEINTRESOURCEW(windowClass.atom()), L"", 0, 0, 0, 0, 0,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(byAtom, nullptr);
    DestroyWindow(byAtom);

    const std::wstring unknown = UniqueClassName(L"NeverRegistered");
    SetLastError(kUntouched);
    EXPECT_EQ(CreateWindowExW(0, unknown.c_str(), L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr),
              nullptr);
    EXPECT_TRUE(IsUnknownClassError(GetLastError())) << "error " << GetLastError();

    // Classes are local to their module.
    SetLastError(kUntouched);
    EXPECT_EQ(CreateWindowExW(0, windowClass.name(), L"", 0, 0, 0, 0, 0, nullptr, nullptr,
                              OtherModule(), nullptr),
              nullptr);
    EXPECT_TRUE(IsUnknownClassError(GetLastError())) << "error " << GetLastError();
}

}  // namespace
