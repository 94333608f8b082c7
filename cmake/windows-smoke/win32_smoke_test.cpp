// The cross build's basics against the real Win32 API under Wine: a window,
// a file opened with no sharing, threads, the header-only and small static
// dependencies.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts WM_USER in the int that the window's user data points to. The answer 42 differs from the
// default procedure's 0, so a sender can tell that this procedure handled the message.
LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        *reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA)) += 1;
        return 42;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(Win32Smoke, CreatesAWindowThatReceivesMessages) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = CountingProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"WindowsSmokeWindow";
    ASSERT_NE(RegisterClassExW(&windowClass), 0) << GetLastError();

    HWND window = CreateWindowExW(0, L"WindowsSmokeWindow", L"smoke", WS_OVERLAPPEDWINDOW, 10, 20,
                                  320, 240, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr) << GetLastError();
    int received = 0;
    // Set only after creation, which is early enough because the messages sent during creation go
    // to the default procedure. The counter has to outlive the window, which is destroyed before
    // the test ends.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));
    // Sending to a window of the same thread calls its procedure directly, so no message loop is
    // needed.
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 42);
    EXPECT_EQ(received, 1);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    // A client rectangle starts at 0, so its right edge is its width.
    EXPECT_GT(client.right, 0);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
    // A class can be unregistered only once its windows are gone, hence after DestroyWindow.
    EXPECT_TRUE(UnregisterClassW(L"WindowsSmokeWindow", windowClass.hInstance));
}

TEST(Win32Smoke, AFileOpenedWithoutSharingCannotBeOpenedTwice) {
    // The result is ignored because the folder may already exist; if it could not be made, opening
    // the file below fails the test.
    CreateDirectoryW(L"C:\\Temp", nullptr);
    // One name per process: runs of this test may overlap.
    const std::wstring name =
        L"C:\\Temp\\windows-smoke-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const wchar_t* path = name.c_str();
    // Share mode 0 refuses other opens until this handle is closed. CREATE_ALWAYS empties a
    // leftover file, so the size checked at the end is exactly the 5 bytes written.
    HANDLE first =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(first, "smoke", 5, &written, nullptr));
    EXPECT_EQ(written, 5U);

    // This open allows both reading and writing by others, so the refusal comes from the first
    // handle's share mode.
    HANDLE second = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(second, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    ASSERT_TRUE(CloseHandle(first));

    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    ASSERT_TRUE(GetFileAttributesExW(path, GetFileExInfoStandard, &attributes));
    EXPECT_EQ(attributes.nFileSizeLow, 5U);
    EXPECT_TRUE(DeleteFileW(path));
}

TEST(Win32Smoke, StandardThreadsRun) {
    std::atomic<int> sum{0};
    std::vector<std::thread> threads;
    for (int i = 1; i <= 4; ++i) {
        // Each thread gets its own copy of i, while the shared sum is atomic, so the additions
        // come to 1 + 2 + 3 + 4 = 10 in whatever order they run.
        threads.emplace_back([&sum, i] { sum += i; });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(sum.load(), 10);
}

TEST(Win32Smoke, HeaderOnlyAndStaticDependenciesWork) {
    const nlohmann::json parsed = nlohmann::json::parse(R"({"devices": [{"port": 8000}]})");
    EXPECT_EQ(parsed["devices"][0]["port"].get<int>(), 8000);

    const unsigned char pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    // PNG is lossless, so the bytes can be compared exactly after reading. The last argument is
    // the row stride, 2 pixels * 3 bytes = 6.
    ASSERT_NE(stbi_write_png("stb-smoke.png", 2, 2, 3, pixels, 2 * 3), 0);
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for 3 channels makes the result 2 * 2 * 3 = 12 bytes, the size of pixels, whatever
    // channel count the file holds.
    unsigned char* read = stbi_load("stb-smoke.png", &width, &height, &channels, 3);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_THAT(std::vector<unsigned char>(read, read + sizeof pixels),
                testing::ElementsAreArray(pixels));
    stbi_image_free(read);
    DeleteFileW(L"stb-smoke.png");
}

}  // namespace
