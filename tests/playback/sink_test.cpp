// The event sink: what each handled event logs, stores and passes to the
// host, for both kinds of sink; the CException guard; and that every other
// event of both interfaces does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/fake_sdk.h"
#include "host_calls.h"
#include "log_capture.h"
#include "playback/playback_cb.h"
#include "support/ansi_page.h"

namespace {

// Builds a CPlaybackCB in one of three configurations, feeds it events and compares three results:
// new log entries, the lines host_calls recorded, and _LastPlayStatus. The shared Event constants
// carry both the call to make and the handler name expected in the log, and the case tables pair
// them with a SinkKind. host_calls lives outside the fixture, so SinkTest resets it around each
// test and the table loops reset it again per row. The log is not cleared between rows, so those
// loops remember how many entries they have already checked. The SinkViews tests use no fixture
// and deal with the object's addresses and its destruction through either interface.
enum class SinkKind { Session, Exporter, SessionWithoutCallbacks };

std::unique_ptr<CPlaybackCB> MakeSink(SinkKind kind) {
    switch (kind) {
        case SinkKind::Session:
            return std::make_unique<CPlaybackCB>(host_calls::Play(), host_calls::Device(),
                                                 host_calls::Error());
        case SinkKind::Exporter:
            return std::make_unique<CPlaybackCB>(host_calls::Error(), host_calls::Device(),
                                                 host_calls::Mp4());
        case SinkKind::SessionWithoutCallbacks:
            return std::make_unique<CPlaybackCB>(HostStatusCallback{}, HostStatusCallback{},
                                                 HostTextCallback{});
    }
    return nullptr;
}

const char* KindName(SinkKind kind) {
    switch (kind) {
        case SinkKind::Session:
            return "session sink";
        case SinkKind::Exporter:
            return "exporter sink";
        case SinkKind::SessionWithoutCallbacks:
            return "sink without callbacks";
    }
    return "?";
}

// The download's name is in the ANSI code page, so the widened log text
// differs from the bytes the host gets.
const std::string kClipNameText =
    test_support::InAnsiPage("C:\\clips\\caf\xC3\xA9.mp4", "C:\\clips\\caf\xE9.mp4");
// Points into kClipNameText, which has to be defined first: objects at namespace scope in one file
// are initialised in order of definition. The string is const, so the pointer stays valid.
const char* const kClipName = kClipNameText.c_str();
constexpr const wchar_t* kWideClipName = L"C:\\clips\\caf\u00E9.mp4";
constexpr const char* kErrorText = "stream lost";

// An event with its arguments already fixed, so that a table row can deliver it to whichever sink
// it has just built. name only labels failures, while method is compared with the log.
struct Event {
    const char* name;
    const wchar_t* method;  // the handler's name in the log
    std::function<void(CPlaybackCB&)> deliver;
};

const Event kError{"OnError", L"OnError", [](CPlaybackCB& s) { s.OnError(7, kErrorText); }};
// The two arguments differ, so a handler that swapped them would show up as device(5,3) instead of
// device(3,5).
const Event kDevice{"OnDevStatus", L"OnDevStatus", [](CPlaybackCB& s) { s.OnDevStatus(3, 5); }};
const Event kPlay{"OnPlayStatus", L"OnPlayStatus", [](CPlaybackCB& s) { s.OnPlayStatus(4, 2); }};
const Event kDownload{"OnMP4DownloadStatus", L"OnMP4DownloadStatus",
                      [](CPlaybackCB& s) { s.OnMP4DownloadStatus(1, kClipName); }};

// The message comes first, then the method it is logged under. OnError has no such constant
// because the tables expect it to log nothing of its own.
const LoggedEntry kDeviceLine{L"[OnDevStatus] channel[3] status[5]", L"OnDevStatus"};
const LoggedEntry kPlayLine{L"[OnPlayStatus] channel[4] status[2]", L"OnPlayStatus"};
const LoggedEntry kDownloadLine{
    std::wstring(L"[OnMP4DownloadStatus] status[1] fileName[") + kWideClipName + L"]",
    L"OnMP4DownloadStatus"};

// logged holds only what this one event adds. event is a reference, so it must name something that
// outlives the table, as the constants above do. A lastPlayStatus of -1 means the sink still has
// its initial value.
struct SinkCase {
    SinkKind kind;
    const Event& event;
    std::vector<LoggedEntry> logged;
    std::vector<std::string> hostCalls;
    LONG lastPlayStatus;
};

class SinkTest : public ::testing::Test {
  protected:
    void SetUp() override { host_calls::Reset(); }
    void TearDown() override { host_calls::Reset(); }
    LogCapture log_;
};

TEST_F(SinkTest, EachHandledEventLogsStoresAndCallsTheHostByKindOfSink) {
    const std::string error = std::string("error(7,\"") + kErrorText + "\")";
    const std::string download = std::string("mp4(1,\"") + kClipName + "\")";
    // Logging and storing must not depend on a callback being there: a play event gives its log
    // line and the stored 2 in all three kinds, but a host call only in the session. A download is
    // logged by all three and passed on by the exporter alone.
    const std::vector<SinkCase> cases = {
        {SinkKind::Session, kError, {}, {error}, -1},
        {SinkKind::Session, kDevice, {kDeviceLine}, {"device(3,5)"}, -1},
        {SinkKind::Session, kPlay, {kPlayLine}, {"play(4,2)"}, 2},
        {SinkKind::Session, kDownload, {kDownloadLine}, {}, -1},
        {SinkKind::Exporter, kError, {}, {error}, -1},
        {SinkKind::Exporter, kDevice, {kDeviceLine}, {"device(3,5)"}, -1},
        {SinkKind::Exporter, kPlay, {kPlayLine}, {}, 2},
        {SinkKind::Exporter, kDownload, {kDownloadLine}, {download}, -1},
        {SinkKind::SessionWithoutCallbacks, kError, {}, {}, -1},
        {SinkKind::SessionWithoutCallbacks, kDevice, {kDeviceLine}, {}, -1},
        {SinkKind::SessionWithoutCallbacks, kPlay, {kPlayLine}, {}, 2},
        {SinkKind::SessionWithoutCallbacks, kDownload, {kDownloadLine}, {}, -1},
    };
    // Index of the first entry that belongs to the current row. The first row logs nothing, so it
    // stays 0; the second adds one entry, so the third row's slice starts at 1.
    std::size_t loggedBefore = 0;
    for (const SinkCase& c : cases) {
        SCOPED_TRACE(std::string(KindName(c.kind)) + " receives " + c.event.name);
        host_calls::Reset();
        auto sink = MakeSink(c.kind);
        // Every row needs a fresh sink, or a status stored by an earlier row could pass for this
        // one's.
        ASSERT_EQ(sink->_LastPlayStatus.load(), -1);

        c.event.deliver(*sink);

        const auto entries = log_.Entries();
        // With fewer entries than before, the iterator below would start past the end, so the test
        // has to stop here.
        ASSERT_GE(entries.size(), loggedBefore);
        EXPECT_EQ(std::vector<LoggedEntry>(entries.begin() + static_cast<long>(loggedBefore),
                                           entries.end()),
                  c.logged);
        loggedBefore = entries.size();
        EXPECT_EQ(host_calls::Lines(), c.hostCalls);
        EXPECT_EQ(sink->_LastPlayStatus.load(), c.lastPlayStatus);
    }
}

// Uses the exporter because it is the kind that passes on both texts; a session logs a download
// without telling the host.
TEST_F(SinkTest, TextsReachTheHostAsTheLibraryGaveThem) {
    auto exporter = MakeSink(SinkKind::Exporter);
    exporter->OnMP4DownloadStatus(1, kClipName);
    EXPECT_EQ(host_calls::LastText(), kClipName);
    exporter->OnError(7, kErrorText);
    EXPECT_EQ(host_calls::LastText(), kErrorText);
}

TEST_F(SinkTest, LastPlayStatusKeepsTheLatestReportWhateverItIs) {
    auto sink = MakeSink(SinkKind::Session);
    // The values fall as well as rise and include a negative and zero, so keeping a maximum or
    // skipping such values would fail.
    for (const LONG status : {2, 1, -5, 0}) {
        sink->OnPlayStatus(1, status);
        EXPECT_EQ(sink->_LastPlayStatus.load(), status);
    }
}

TEST_F(SinkTest, AFrameworkExceptionFromTheHostIsLoggedOnceUnderTheHandlersNameAndSwallowed) {
    struct Row {
        SinkKind kind;
        const Event& event;
        std::vector<LoggedEntry> before;  // what the handler logged before calling the host
    };
    // Each event goes to a kind of sink that has a callback for it. The download therefore needs
    // the exporter: in a session no host call would happen and nothing would throw.
    const std::vector<Row> rows = {
        {SinkKind::Session, kError, {}},
        {SinkKind::Session, kDevice, {kDeviceLine}},
        {SinkKind::Session, kPlay, {kPlayLine}},
        {SinkKind::Exporter, kDownload, {kDownloadLine}},
    };
    std::size_t loggedBefore = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event.name);
        host_calls::Reset();
        host_calls::SetThrow(host_calls::Throw::FrameworkException);
        auto sink = MakeSink(row.kind);

        EXPECT_NO_THROW(row.event.deliver(*sink));

        // Shows that the logged failure came from the host call and not from something before it.
        ASSERT_EQ(host_calls::Lines().size(), 1U) << "the host was called";
        std::vector<LoggedEntry> expected = row.before;
        // The handler's own line comes first. For kDevice the slice must be the channel[3]
        // status[5] line and then this one, both under OnDevStatus; a second exception entry would
        // make it too long.
        expected.push_back({L"Exception occur: host failed", row.event.method});
        const auto entries = log_.Entries();
        EXPECT_EQ(std::vector<LoggedEntry>(entries.begin() + static_cast<long>(loggedBefore),
                                           entries.end()),
                  expected);
        loggedBefore = entries.size();
    }
}

TEST_F(SinkTest, OtherExceptionsPassOnToTheLibrary) {
    host_calls::SetThrow(host_calls::Throw::OtherException);
    auto sink = MakeSink(SinkKind::Session);
    EXPECT_THROW(sink->OnPlayStatus(1, 2), std::runtime_error);
    EXPECT_THROW(sink->OnError(1, "x"), std::runtime_error);
    // Only the play status line: nothing was logged for the escaping failure.
    EXPECT_EQ(log_.Entries().size(), 1U);
}

TEST_F(SinkTest, EventsItDoesNotHandleDoNothing) {
    auto sink = MakeSink(SinkKind::Session);
    // The calls go through the two base references, the way a caller that holds only an interface
    // makes them.
    IAppListener& listener = *sink;
    IAppCallBack& callBack = *sink;
    BYTE data[4] = {1, 2, 3, 4};

    listener.OnRecStatus(1, 2);
    listener.OnRecordStatus(1, "a", 2, "b", 3);
    listener.OnAlmStatus(1, 2, "a", 3);
    listener.OnPortStatus(1, 2);
    listener.OnOpStatus(1, 2);
    listener.OnImage(1, data, 4);
    listener.OnAudio(1, data, 4);
    listener.OnSaveFile(1, "a");
    listener.OnConvertFile(1, 2);
    listener.OnDetectAlteration(1, "a");
    listener.OnRecStreamStatus(1, "a", 2, "b");
    listener.OnFigureAreaID(1, 2);
    listener.OnAudioDetect(1);
    callBack.OnAlmStatusCB(2);
    callBack.OnRecCB(2);
    callBack.OnSearchCB();
    callBack.OnSearchExCB();
    callBack.OnPortStatusCB(2);
    callBack.OnOpStatusCB(2);
    // Not the same event as OnPlayStatus: it passes 2 here, yet _LastPlayStatus must still be -1
    // at the end.
    callBack.OnPlayStatusCB(2);
    callBack.OnFtpStatusCB(2);

    EXPECT_TRUE(log_.Entries().empty());
    EXPECT_TRUE(host_calls::Lines().empty());
    EXPECT_EQ(sink->_LastPlayStatus.load(), -1);
}

TEST_F(SinkTest, EventsFromTheLibrarysThreadReachTheHostThere) {
    auto sink = MakeSink(SinkKind::Session);
    // The checks below rely on this returning only after the lambda has run.
    fakes::OnOtherThread([&] { sink->OnPlayStatus(6, 2); });
    EXPECT_EQ(sink->_LastPlayStatus.load(), 2);
    EXPECT_EQ(host_calls::Lines(), std::vector<std::string>{"play(6,2)"});
}

TEST(SinkViews, TheSinkIsItsListenerAndDiesWholeThroughItsCallBackView) {
    auto sink = MakeSink(SinkKind::Session);
    CPlaybackCB* const raw = sink.get();
    // The library is handed the sink itself as its listener.
    EXPECT_EQ(static_cast<const void*>(static_cast<IAppListener*>(raw)),
              static_cast<const void*>(raw));
    // Both sides are cast to void pointers because comparing the typed pointers would convert the
    // derived one to the base and hide the offset. The listener part shares the sink's address;
    // the callback part lies further in.
    EXPECT_NE(static_cast<const void*>(static_cast<IAppCallBack*>(raw)),
              static_cast<const void*>(raw));
    // Slot 0 of the second view must destroy and free the whole sink (the
    // address sanitizer reports a mismatch or a leak otherwise), and the
    // sink's destructor clears its callbacks: a late event reaches no host.
    IAppCallBack* view = sink.release();
    // The unique_ptr has given up ownership, so this call alone frees the sink.
    view->ScalarDeletingDestructor(kDeletingDestructorFreesMemory);
    // Slot 0 frees the sink through the vendor's table, which the analyzer
    // does not follow.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
}

TEST(SinkViews, SlotZeroWithoutTheFreeFlagDestroysButKeepsTheMemory) {
    alignas(CPlaybackCB) unsigned char storage[sizeof(CPlaybackCB)];
    auto* sink =
        new (storage) CPlaybackCB(host_calls::Play(), host_calls::Device(), host_calls::Error());
    IAppListener* listener = sink;
    EXPECT_EQ(listener->ScalarDeletingDestructor(0), static_cast<void*>(sink));
}

}  // namespace
