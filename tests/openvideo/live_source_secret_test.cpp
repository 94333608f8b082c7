// A camera's password leaves nothing behind in the memory the library gives
// back while it reads a device file with live sources and makes what FFmpeg
// is to connect with: the address that carries its own credentials, the one
// built from the device's, and their percent-encoded parts. FFmpeg's own
// copies, made once it connects, are beyond the library's reach and are not
// looked for here.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "devices/device_catalog.h"
#include "live/source_request.h"
#include "support/posix/freed_memory_watch.h"

namespace {

// Longer than any small-string buffer, and plain enough that the address
// holds it as it is, not percent-encoded.
constexpr std::u32string_view kPassword = U"Tq4Lm8Vx2Rk7Wn3Zp6Hs";

struct Row {
    const char* name;
    const char* userInfo;        // what the "rtsp" address carries before its host
    const char* devicePassword;  // what the device entry gives
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

class LiveSourceSecret : public ::testing::TestWithParam<Row> {};

TEST_P(LiveSourceSecret, NoFreedBlockHoldsAnyPartOfThePassword) {
    if (!test_support::FreedMemoryCanBeWatched()) {
        GTEST_SKIP() << "the sanitizers' allocator cannot be watched";
    }
    const Row& row = GetParam();
    const std::string password = test_support::Utf8Of(kPassword);
    const auto fill = [&password](std::string text) {
        for (std::size_t at = text.find("@PW@"); at != std::string::npos; at = text.find("@PW@")) {
            text.replace(at, 4, password);
        }
        return text;
    };
    // Made before the watch and freed after it, as a host's copy would be.
    const std::string text =
        fill(std::string(R"({"devices": [{"type": 1, "address": "127.0.0.1", "port": 8000,)") +
             R"( "userName": "operator", "password": ")" + row.devicePassword +
             R"(", "channels": [{"number": 1, "live": {"rtsp": "rtsp://)" + row.userInfo +
             R"(camera.test:8554/main"}}]}]})");
    const std::vector<std::string> windows = test_support::WindowsOf(kPassword, 8);
    std::string problem;
    bool carried = false;

    const test_support::FreedFindings found = test_support::FreedBlocksHolding(windows, [&] {
        std::optional<vidrexsdk::DeviceFileContents> contents = vidrexsdk::ParseDeviceFile(text);
        problem = contents->problem;
        if (problem.empty()) {
            const vidrexsdk::Device& device = *contents->devices.at(0);
            std::optional<vidrexsdk::InputRequest> request =
                vidrexsdk::RequestFor(*device.channels.at(0).live, device);
            carried = std::string_view(request->url).find(password) != std::string_view::npos;
            const vidrexsdk::InputRequest copy = *request;  // as a stream keeps one
            request.reset();
        }
        contents.reset();
    });
    ASSERT_EQ(problem, "");
    EXPECT_TRUE(carried) << "the password did not reach the address FFmpeg is given";
    EXPECT_EQ(found.blocks, 0U) << test_support::Describe(found);
}

INSTANTIATE_TEST_SUITE_P(Cameras, LiveSourceSecret,
                         ::testing::Values(Row{"TheDevicesPassword", "", "@PW@"},
                                           Row{"TheAddresssOwnPassword", "viewer:@PW@@",
                                               "another-password"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
