// The exporter's life through the flat functions: what its video object is
// told when it is made and released, which object its sink is, and what
// the functions do when there is no exporter at all.
#include <ostream>
#include <stdexcept>

#include "export/export_fixture.h"
#include "fakes/expect_calls.h"

namespace export_test {
namespace {

using fakes::Kind;
using fakes::Recorder;

// The name S is given to the object's listener, so each S in the expected lines also proves that
// the same sink was passed there.
TEST_F(ExportTest, InitializeRegistersTheSinkIncludingTheExportListener) {
    Initialize();
    ASSERT_NE(fakes::ListenerOf(1), nullptr);
    EXPECT_CALLS(kRegistration, Lines());
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 1);
}

// Expects 20 lines: nine for the registration, the same nine again at release, then the close and
// the deletion. TearDown disposes once more, which adds no calls.
TEST_F(ExportTest, DisposeRegistersTheSameSinkAgainThenClosesAndDeletes) {
    Initialize();
    MediaExportDispose();
    EXPECT_CALLS(Concat(Concat(kRegistration, kRegistration), {"Close()", "DeleteVidrex()"}),
                 Lines());
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
}

// The video object may call the sink until DeleteVidrex returns, also when
// the exporter is unwound by a library call that throws.
struct ReleasePath {
    // Shown by gtest when a case fails.
    const char* name;
    const char* failingCall;  // nullptr: made and disposed normally
};

void PrintTo(const ReleasePath& path, std::ostream* out) {
    *out << path.name;
}

class SinkDuringDeleteTest : public ExportTest,
                             public ::testing::WithParamInterface<ReleasePath> {};

TEST_P(SinkDuringDeleteTest, SinkStillWorksWhileTheVideoObjectIsDeleted) {
    const ReleasePath& path = GetParam();
    // Makes the library report an error in the middle of the deletion. The line reaches the host
    // log only if the sink and its callbacks are still usable at that moment.
    Recorder::Get().OnCall("DeleteVidrex", [] { fakes::DeliverError(1, 7, "closing"); });
    if (path.failingCall != nullptr) {
        // The exception comes from the fourth of the nine registration calls, so the exporter is
        // abandoned when only partly registered.
        Recorder::Get().OnCall(path.failingCall,
                               [] { throw std::runtime_error("library failed"); });
        EXPECT_THROW(Initialize(), std::runtime_error);
        // Replaces the throwing hook with an empty one so that later calls run normally.
        Recorder::Get().OnCall(path.failingCall, [] {});
    } else {
        Initialize();
        // Disposing here rather than leaving it to TearDown makes the deletion happen before the
        // checks below.
        MediaExportDispose();
    }
    Recorder::Get().OnCall("DeleteVidrex", [] {});
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
    // Exactly one line is expected, so the object is deleted once on either path.
    EXPECT_CALLS(std::vector<std::string>{"error(7,closing)"}, HostLog::Get().lines);
}

INSTANTIATE_TEST_SUITE_P(Paths, SinkDuringDeleteTest,
                         ::testing::Values(ReleasePath{"dispose", nullptr},
                                           ReleasePath{"registration throws", "Op302"}));

TEST_F(ExportTest, SinkPassesTheLibrarysEventsToTheThreeHostCallbacks) {
    Initialize();
    const char* description = "no route";
    const char* fileName = "/clips/a.mp4";
    // Delivers from a thread other than the one that made the exporter, so the host callbacks must
    // work there too.
    fakes::OnOtherThread([&] {
        EXPECT_TRUE(fakes::DeliverError(1, 7, description));
        EXPECT_TRUE(fakes::DeliverDevStatus(1, 3, 1));
        EXPECT_TRUE(fakes::DeliverMP4DownloadStatus(1, 55, fileName));
        // The exporter's sink has no play status function.
        EXPECT_TRUE(fakes::DeliverPlayStatus(1, 3, 2));
    });
    HostLog& host = HostLog::Get();
    EXPECT_CALLS(
        (std::vector<std::string>{"error(7,no route)", "device(3,1)", "download(55,/clips/a.mp4)"}),
        host.lines);
    // Stops the test before the indexing below if an event is missing. The device event has no
    // text and takes up entry 1 with a null.
    ASSERT_EQ(host.texts.size(), 3U);
    // Compares addresses, not characters: the host must be given the library's own pointer, not a
    // copy.
    EXPECT_EQ(host.texts[0], description);
    EXPECT_EQ(host.texts[2], fileName);
}

// The false result means that no listener was reached, and the empty log confirms it from the
// host's side.
TEST_F(ExportTest, NoEventReachesTheHostAfterDispose) {
    Initialize();
    MediaExportDispose();
    EXPECT_FALSE(fakes::DeliverError(1, 7, "late"));
    EXPECT_TRUE(HostLog::Get().lines.empty());
}

TEST_F(ExportTest, WithoutAnExporterTheFunctionsDoNothing) {
    const auto callEverything = [] {
        MediaExportSetupDevice(2, 1, "10.0.0.5", 554, "admin", "secret");
        MediaExport("2024-03-07 13:00:00", "2024-03-07 13:05:00", 1, 0, "/clips/a.mp4");
        MediaExportCancel();
        EXPECT_FALSE(MediaExportOpenSuccess());
    };
    {
        SCOPED_TRACE("before MediaExportInitialize");
        // With an exporter, an open status of 0 would make MediaExportOpenSuccess return true. The
        // false expected above therefore cannot come from the library's answer.
        Recorder::Get().SetResult("GetOpenStatus", 0);
        callEverything();
        MediaExportDispose();
        MediaExportDispose();
        EXPECT_CALLS(std::vector<std::string>{}, Recorder::Get().AllLines());
    }
    {
        SCOPED_TRACE("after MediaExportDispose, twice");
        Initialize();
        MediaExportDispose();
        MediaExportDispose();
        // The recorder already holds the lines of the exporter's whole life, so the check is that
        // the list does not grow, not that it is empty.
        const std::vector<std::string> afterDispose = Recorder::Get().AllLines();
        callEverything();
        EXPECT_CALLS(afterDispose, Recorder::Get().AllLines());
    }
}

TEST_F(ExportTest, SecondInitializeDisposesOfTheFirstExporter) {
    Initialize();
    MediaExportInitialize(OnHostError, OnHostDevice, OnHostDownload);
    // The first object must be fully released, and one live object must remain: the new one.
    EXPECT_CALLS(Concat(Concat(kRegistration, kRegistration), {"Close()", "DeleteVidrex()"}),
                 Lines(1));
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 1);
    EXPECT_FALSE(fakes::DeliverError(1, 7, "from the old one"));

    // The name is moved to the new sink only after the first object's lines have been checked. It
    // also applies to lines recorded earlier, which is why naming after the registration works.
    NameSink(2);
    EXPECT_CALLS(kRegistration, Lines(2));
    // The setup must reach the second object alone: the first one's line count stays the same
    // while the second one's last line becomes Op40(1).
    const std::size_t firstLines = Lines(1).size();
    MediaExportSetupDevice(4, 1, "10.0.0.6", 80, "u", "p");
    EXPECT_EQ(Lines(1).size(), firstLines);
    EXPECT_EQ(Lines(2).back(), "Op40(1)");
}

TEST_F(ExportTest, MissingVideoObjectMakesEveryFunctionHarmless) {
    Recorder::Get().FailFactory(Kind::Vidrex);
    // Calls the flat function directly because Initialize would also name the sink of vidrex#1,
    // which does not exist here.
    MediaExportInitialize(OnHostError, OnHostDevice, OnHostDownload);
    MediaExportSetupDevice(2, 1, "10.0.0.5", 554, "admin", "secret");
    EXPECT_FALSE(MediaExportOpenSuccess());
    MediaExport("2024-03-07 13:00:00", "2024-03-07 13:05:00", 1, 0, "/clips/a.mp4");
    MediaExportCancel();
    MediaExportDispose();
    // Nothing at all is recorded, not even a close or a deletion, because there was no object to
    // release.
    EXPECT_CALLS(std::vector<std::string>{}, Recorder::Get().AllLines());
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
}

}  // namespace
}  // namespace export_test
