// Configuring the device, asking whether it is open, and starting and
// stopping a download through the flat functions.
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>

#include "export/export_clip.h"
#include "export/export_fixture.h"
#include "fakes/expect_calls.h"

namespace export_test {
namespace {

using fakes::Recorder;

constexpr const char* kStart = "2024-03-07 13:00:00";
constexpr const char* kEnd = "2024-03-07 13:05:00";

// The order counts, since the lists are compared line by line. Channel 3 appears in none of the
// six calls; it is kept and shows up later as the first argument of MP4Download.
TEST_F(ExportTest, SetupDeviceConfiguresTheVideoObjectInItsOrder) {
    Initialize();
    MediaExportSetupDevice(3, 7, "10.0.0.5", 554, "admin", "secret");
    EXPECT_CALLS(
        (std::vector<std::string>{"SetIPAddress(\"10.0.0.5\")", "SetDeviceType(7)", "SetPort(554)",
                                  "SetUserName(\"admin\")", "SetPassword(\"secret\")", "Op40(1)"}),
        LinesAfterRegistration());
}

// One row: the two statuses the fake library answers with, and the result the flat function must
// give for them.
struct OpenSuccessCase {
    LONG openStatus;
    std::optional<LONG> connectStatus;  // nullopt: must not be asked
    bool expected;
};

// Lets gtest print a failing row in readable form; 99 stands for a connection status that must not
// be asked for.
void PrintTo(const OpenSuccessCase& c, std::ostream* out) {
    *out << "open " << c.openStatus << ", connect " << c.connectStatus.value_or(99);
}

class OpenSuccessTest : public ExportTest, public ::testing::WithParamInterface<OpenSuccessCase> {};

TEST_P(OpenSuccessTest, AsksTheConnectionOnlyWhenNotOpen) {
    const OpenSuccessCase& c = GetParam();
    Initialize();
    Recorder::Get().SetResult("GetOpenStatus", c.openStatus);
    // When the connection must not be asked, it is still given the answer -1. A needless question
    // would then show as an extra recorded line.
    Recorder::Get().SetResult("GetConnectStatus", c.connectStatus.value_or(-1));
    EXPECT_EQ(MediaExportOpenSuccess(), c.expected);
    std::vector<std::string> expected = {"GetOpenStatus()"};
    if (c.connectStatus) {
        expected.push_back("GetConnectStatus()");
    }
    EXPECT_CALLS(expected, LinesAfterRegistration());
}

// Only an open status of -1 leads to the second question; even -2 counts as open. After -1, the
// connection decides: -1 and -2 give false, 0 and 2 give true. The row {-1, 0} therefore expects
// two recorded calls and true.
INSTANTIATE_TEST_SUITE_P(Statuses, OpenSuccessTest,
                         ::testing::Values(OpenSuccessCase{0, std::nullopt, true},
                                           OpenSuccessCase{3, std::nullopt, true},
                                           OpenSuccessCase{-2, std::nullopt, true},
                                           OpenSuccessCase{-1, -1, false},
                                           OpenSuccessCase{-1, -2, false},
                                           OpenSuccessCase{-1, 0, true},
                                           OpenSuccessCase{-1, 2, true}));

TEST_F(ExportTest, ExportPassesTheOneDstFlagAfterBothTimesAndCancelPassesZeros) {
    Initialize();
    MediaExportSetupDevice(2, 1, "10.0.0.5", 554, "admin", "secret");
    // Counts the registration and setup lines so that the erase below leaves just the two download
    // calls.
    const std::size_t before = Lines().size();
    MediaExport(kStart, kEnd, 5, 1, "/clips/a.mp4");
    MediaExportCancel();
    std::vector<std::string> lines = Lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    // The single flag 1 is passed on twice, once after each time. The cancel is the same call with
    // the second argument and both flags set to 0, while the channel, times, 5 and path are
    // repeated.
    EXPECT_CALLS(
        (std::vector<std::string>{
            R"(MP4Download(2,1,"2024-03-07 13:00:00",1,"2024-03-07 13:05:00",1,5,"/clips/a.mp4"))",
            R"(MP4Download(2,0,"2024-03-07 13:00:00",0,"2024-03-07 13:05:00",0,5,"/clips/a.mp4"))",
        }),
        lines);
}

// With neither a setup nor an export, the cancel still reaches the library, with channel 0, null
// texts and zeros.
TEST_F(ExportTest, CancelBeforeAnyExportNamesNothing) {
    Initialize();
    MediaExportCancel();
    EXPECT_CALLS((std::vector<std::string>{"MP4Download(0,0,null,0,null,0,0,null)"}),
                 LinesAfterRegistration());
}

TEST_F(ExportTest, CancelBeforeAnyExportNamesTheDevicesChannel) {
    Initialize();
    MediaExportSetupDevice(6, 1, "10.0.0.5", 554, "admin", "secret");
    MediaExportCancel();
    EXPECT_EQ(Lines().back(), "MP4Download(6,0,null,0,null,0,0,null)");
}

TEST_F(ExportTest, CancelStillNamesTheTextsAfterTheHostFreedThem) {
    Initialize();
    const auto hostText = [](const char* text) {
        const std::size_t size = std::strlen(text) + 1;
        auto copy = std::make_unique<char[]>(size);
        std::memcpy(copy.get(), text, size);
        return copy;
    };
    auto start = hostText(kStart);
    auto end = hostText(kEnd);
    auto file = hostText("/clips/a.mp4");
    MediaExport(start.get(), end.get(), 3, 0, file.get());
    // Overwritten, then freed: a kept pointer shows either way.
    for (auto* text : {start.get(), end.get(), file.get()}) {
        std::memset(text, 'x', std::strlen(text));
    }
    start.reset();
    end.reset();
    file.reset();
    MediaExportCancel();
    EXPECT_EQ(
        Lines().back(),
        R"(MP4Download(0,0,"2024-03-07 13:00:00",0,"2024-03-07 13:05:00",0,3,"/clips/a.mp4"))");
}

// The second export replaces every remembered value, so its null end and file do not fall back to
// those of the first. The channel is read when cancelling: 9 from the later setup, not the 2 in
// force when the exports began.
TEST_F(ExportTest, CancelDescribesTheLatestExportAndTheLatestChannel) {
    Initialize();
    MediaExportSetupDevice(2, 1, "10.0.0.5", 554, "admin", "secret");
    MediaExport(kStart, kEnd, 5, 0, "/clips/a.mp4");
    MediaExport("2024-03-08 09:00:00", nullptr, 6, 1, nullptr);
    MediaExportSetupDevice(9, 1, "10.0.0.5", 554, "admin", "secret");
    MediaExportCancel();
    EXPECT_EQ(Lines().back(), R"(MP4Download(9,0,"2024-03-08 09:00:00",0,null,0,6,null))");
}

TEST(ExportClipTest, ExportAndCancelReturnTheLibrarysResult) {
    // This test does not use the fixture, so it has to clear the shared recorder itself.
    Recorder::Get().Reset();
    // Results are handed out in call order: the export takes 17 and the cancel, being the second
    // MP4Download, takes -4.
    Recorder::Get().QueueResults("MP4Download", {17, -4});
    ExportClip exporter(nullptr, nullptr, nullptr);
    EXPECT_EQ(exporter.Export(kStart, kEnd, VIDEO_FORMAT{1}, 0, "/clips/a.mp4"), 17);
    EXPECT_EQ(exporter.Cancel(), -4);
}

}  // namespace
}  // namespace export_test
