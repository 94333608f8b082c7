// The device file decides who answers: connection and open statuses, logins
// and what a missing or broken file gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "hostkit/portable_runtime.h"
#include "support/pipe_without_writer.h"
#include "vidrexsdk_test_support.h"

namespace vidrexsdk_test {
namespace {

using namespace vidrexsdk;

TEST(VidrexSdkDevice, ConnectAndOpenStatusFollowTheDeviceFile) {
    const ScopedDeviceFile file;
    struct Case {
        const char* name;
        DeviceLogin login;
        LONG connect;
        LONG login40;
        LONG open;
    };
    const Case cases[] = {
        {"camera", kCamera, kConnected, kOk, kOpen},
        {"recorder", kRecorder, kConnected, kOk, kOpen},
        {"wrong password",
         {1, "127.0.0.1", 8000, "operator", "guess"},
         kConnectRefused,
         kLoginRefused,
         kNotOpen},
        {"password prefix",
         {1, "127.0.0.1", 8000, "operator", "camera-test"},
         kConnectRefused,
         kLoginRefused,
         kNotOpen},
        {"wrong user",
         {1, "127.0.0.1", 8000, "admin", "camera-test-pw"},
         kConnectRefused,
         kLoginRefused,
         kNotOpen},
        {"unknown address",
         {1, "127.0.0.2", 8000, "operator", "camera-test-pw"},
         kConnectUnknown,
         kUnknownDevice,
         kNotOpen},
        {"unknown port",
         {1, "127.0.0.1", 8001, "operator", "camera-test-pw"},
         kConnectUnknown,
         kUnknownDevice,
         kNotOpen},
        {"other type",
         {2, "127.0.0.1", 8000, "operator", "camera-test-pw"},
         kConnectUnknown,
         kUnknownDevice,
         kNotOpen},
        {"credentials of another device",
         {1, "127.0.0.1", 8000, "viewer", "recorder-test-pw"},
         kConnectRefused,
         kLoginRefused,
         kNotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unique_vidrex vidrex(GetVidrex());
        ASSERT_TRUE(vidrex);
        EXPECT_EQ(vidrex->GetOpenStatus(), kNotOpen);
        EXPECT_EQ(Configure(*vidrex.get(), c.login), c.login40);
        EXPECT_EQ(vidrex->GetConnectStatus(), c.connect);
        EXPECT_EQ(vidrex->GetOpenStatus(), c.open);
    }
}

TEST(VidrexSdkDevice, ConnectStatusNeedsNoLogin) {
    const ScopedDeviceFile file;
    unique_vidrex vidrex(GetVidrex());
    GiveLogin(*vidrex, kCamera);
    EXPECT_EQ(vidrex->GetConnectStatus(), kConnected);
    EXPECT_EQ(vidrex->GetOpenStatus(), kNotOpen);
}

TEST(VidrexSdkDevice, MissingOrInvalidFileMakesEveryDeviceUnknown) {
    struct Case {
        const char* name;
        const char* contents;  // null: the variable names no file
        const char* described;
    };
    const Case cases[] = {
        {"no file", nullptr, "cannot be read"},
        {"not json", "{devices: [", "invalid"},
        {"empty file", "", "is invalid"},
        {"two values", R"({"devices": []}, {"devices": []})", "is invalid"},
        {"a value and a stray bracket", R"({"devices": []}])", "is invalid"},
        {"number beyond a double", R"({"devices": [], "x": 1e400})", "is invalid"},
        {"port beyond 64 signed bits, which once wrapped to -1",
         R"({"devices": [{"type": 1, "address": "127.0.0.1", "port": 18446744073709551615,
             "userName": "operator", "password": "camera-test-pw", "channels": []}]})",
         "\"port\" is not a 32-bit integer"},
        {"no devices list", R"({"cameras": []})", "missing \"devices\""},
        {"port as text",
         R"({"devices": [{"type": 1, "address": "127.0.0.1", "port": "8000",
             "userName": "operator", "password": "camera-test-pw", "channels": []}]})",
         "\"port\""},
        {"recording backwards",
         R"({"devices": [{"type": 1, "address": "127.0.0.1", "port": 8000,
             "userName": "operator", "password": "camera-test-pw", "channels": [
               {"number": 1, "recordings": [
                 {"start": "2024-03-07 13:00:00", "end": "2024-03-07 12:00:00"}]}]}]})",
         "ends before it starts"},
        {"bad time",
         R"({"devices": [{"type": 1, "address": "127.0.0.1", "port": 8000,
             "userName": "operator", "password": "camera-test-pw", "channels": [
               {"number": 1, "recordings": [
                 {"start": "2024-03-07T13:00:00", "end": "2024-03-07 14:00:00"}]}]}]})",
         "YYYY-MM-DD HH:MM:SS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDeviceFile file(c.contents != nullptr ? c.contents : "");
        if (c.contents == nullptr) {
            std::filesystem::remove(file.Path());
        }
        RecordingListener listener;
        unique_vidrex vidrex(GetVidrex());
        vidrex->Op44(&listener);
        EXPECT_EQ(Configure(*vidrex.get(), kCamera), kNoDevicesFile);
        EXPECT_EQ(vidrex->GetConnectStatus(), kConnectUnknown);
        EXPECT_EQ(vidrex->GetOpenStatus(), kNotOpen);
        Event error{};
        ASSERT_TRUE(listener.WaitFor(
            Event::kError, [](const Event& e) { return e.first == kNoDevicesFile; }, &error));
        EXPECT_NE(error.text.find(c.described), std::string::npos) << error.text;
        vidrex.reset();
    }
}

// A parser that took the NUL for the end would read the device and ignore
// the rest of the file; after a `]`, the file's text would not even be JSON.
TEST(VidrexSdkDevice, ANulByteMakesTheFileInvalid) {
    const std::string device = R"({"devices": [{"type": 1, "address": "127.0.0.1",)"
                               R"( "port": 8000, "userName": "operator",)"
                               R"( "password": "camera-test-pw", "channels": []}]})";
    const std::string nul(1, '\0');
    for (const std::string& tail : {nul + "]", ",0]" + nul + "11"}) {
        SCOPED_TRACE(testing::PrintToString(tail));
        const ScopedDeviceFile file(device + tail);
        unique_vidrex vidrex(GetVidrex());
        EXPECT_EQ(Configure(*vidrex.get(), kCamera), kNoDevicesFile);
    }
}

TEST(VidrexSdkDevice, RefusedLoginIsReportedWithoutThePassword) {
    const ScopedDeviceFile file;
    RecordingListener listener;
    unique_vidrex vidrex(GetVidrex());
    vidrex->Op44(&listener);
    EXPECT_EQ(Configure(*vidrex.get(), {1, "127.0.0.1", 8000, "operator", "not-the-password"}),
              kLoginRefused);
    Event error{};
    ASSERT_TRUE(listener.WaitFor(
        Event::kError, [](const Event& e) { return e.first == kLoginRefused; }, &error));
    EXPECT_NE(error.text.find("127.0.0.1:8000"), std::string::npos) << error.text;
    EXPECT_EQ(error.text.find("not-the-password"), std::string::npos) << error.text;
    EXPECT_NE(error.thread, std::this_thread::get_id());
}

TEST(VidrexSdkDevice, LoginAndLogoutAreDeviceStatusEventsOnTheLibrarysThread) {
    const ScopedDeviceFile file;
    RecordingListener listener;
    unique_vidrex vidrex(GetVidrex());
    vidrex->Op44(&listener);
    ASSERT_EQ(Configure(*vidrex.get(), kCamera), kOk);
    Event connected{};
    ASSERT_TRUE(listener.WaitFor(
        Event::kDevStatus, [](const Event& e) { return e.second == kDeviceConnected; },
        &connected));
    EXPECT_EQ(connected.first, 0);
    EXPECT_NE(connected.thread, std::this_thread::get_id());

    // Setting the same value again keeps the login; a new value ends it.
    vidrex->SetPort(kCamera.port);
    EXPECT_EQ(vidrex->GetOpenStatus(), kOpen);
    vidrex->SetPort(9000);
    EXPECT_EQ(vidrex->GetOpenStatus(), kNotOpen);
    EXPECT_TRUE(listener.WaitFor(Event::kDevStatus,
                                 [](const Event& e) { return e.second == kDeviceDisconnected; }));
    vidrex.reset();
}

TEST(VidrexSdkDevice, ListenerRegisteredAfterLoginLearnsTheDeviceIsConnected) {
    // The system logs in when it is constructed and registers its listener
    // later.
    const ScopedDeviceFile file;
    RecordingListener listener;
    unique_vidrex vidrex(GetVidrex());
    ASSERT_EQ(Configure(*vidrex.get(), kCamera), kOk);
    vidrex->Op44(&listener);
    EXPECT_TRUE(listener.WaitFor(Event::kDevStatus, [](const Event& e) {
        return e.first == 0 && e.second == kDeviceConnected;
    }));
    vidrex.reset();
}

TEST(VidrexSdkDevice, ChangedFileIsReadAgain) {
    const ScopedDeviceFile file;
    unique_vidrex vidrex(GetVidrex());
    ASSERT_EQ(Configure(*vidrex.get(), kCamera), kOk);
    std::ofstream(file.Path(), std::ios::binary | std::ios::trunc) << R"({"devices": []})";
    EXPECT_EQ(vidrex->GetConnectStatus(), kConnectUnknown);
}

// Whatever the device file's variable names, a login answers at once with
// a clear description: nothing is read from a pipe or a device, nor from a
// folder or a file beyond 64 MiB.
TEST(VidrexSdkDevice, ADeviceFileThatIsNoPlainFileOrTooLargeIsRefusedAtOnce) {
    const ScopedDeviceFile file;
    const std::filesystem::path folder = file.Dir().Path();
    std::filesystem::create_directory(folder / "a folder");
    const auto sparse = [&folder](const char* name, std::uintmax_t size) {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary).put(' ');
        std::filesystem::resize_file(path, size);
        return path.string();
    };
    const test_support::PipeWithoutWriter pipe(folder);
#if defined(_WIN32)
    const std::string device = "NUL";
#else
    const std::string device = "/dev/zero";
#endif
    struct Case {
        const char* name;
        std::string path;
        const char* described;
    };
    const Case cases[] = {
        {"a folder", (folder / "a folder").string(), "is a folder, not a file"},
        {"a file of 64 MiB and a byte", sparse("big.json", (std::uintmax_t{64} << 20) + 1),
         "more than the 64 MiB"},
        {"a file of 64 MiB exactly is read", sparse("limit.json", std::uintmax_t{64} << 20),
         "is invalid"},
        {"a device", device, "no plain file"},
        {"a named pipe", pipe.Path(), "no plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(hostkit::SetEnvironment(kDevicesVariable, c.path));
        RecordingListener listener;
        unique_vidrex vidrex(GetVidrex());
        vidrex->Op44(&listener);
        EXPECT_EQ(Configure(*vidrex.get(), kCamera), kNoDevicesFile);
        EXPECT_EQ(vidrex->GetConnectStatus(), kConnectUnknown);
        Event error{};
        ASSERT_TRUE(listener.WaitFor(
            Event::kError, [](const Event& e) { return e.first == kNoDevicesFile; }, &error));
        EXPECT_NE(error.text.find(c.described), std::string::npos) << error.text;
        EXPECT_NE(error.text.find(c.path), std::string::npos) << error.text;
        vidrex.reset();
    }
}

TEST(VidrexSdkDevice, AdapterListHasOneSelectableAdapter) {
    unique_vidrex vidrex(GetVidrex());
    ASSERT_EQ(vidrex->GetAdapterCount(), 1);
    char name[255] = {};
    EXPECT_EQ(vidrex->GetAdapterName(1, name, sizeof name), kOk);
    EXPECT_GT(std::strlen(name), 0U);
    char tiny[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(vidrex->GetAdapterName(1, tiny, sizeof tiny), kOk);
    EXPECT_EQ(std::strlen(tiny), 3U);
    EXPECT_EQ(vidrex->GetAdapterName(2, name, sizeof name), kInvalidArgument);
    EXPECT_EQ(vidrex->SelectAdapter(1), kOk);
    EXPECT_EQ(vidrex->SelectAdapter(0), kInvalidArgument);
}

}  // namespace
}  // namespace vidrexsdk_test
