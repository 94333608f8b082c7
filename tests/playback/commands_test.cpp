// The session's commands on an initialised session: the play state's
// transitions, the guards, the play toggle, the frame-time poll, snapshots,
// audio and zoom.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_sdk.h"
#include "session_fixture.h"

namespace {

using fakes::Kind;
using fakes::Recorder;
using Lines = std::vector<std::string>;

// Used both as the argument of a command and inside the expected line. It differs from kLaterTime,
// so an expected line shows which of two calls a time came from.
constexpr const char* kTime = "2024-03-07 13:05:09";
constexpr const char* kLaterTime = "2024-03-07 14:00:00";

// Builds the line the recorder is expected to hold for an archive open: Open(3, kTime) gives
// OpenArchive(3,"2024-03-07 13:05:09",out=0,1,cb). The last part is "cb" on an initialised session
// and "null" before Initialise.
std::string Open(LONG channel, const char* time, const char* callBack = "cb") {
    return "OpenArchive(" + std::to_string(channel) + ",\"" + time + "\",out=0,1," + callBack + ")";
}
// The same for play control: Control(4, 8) gives PlayControl(4,8,out=0,1,cb).
std::string Control(LONG command, LONG parameter, const char* callBack = "cb") {
    return "PlayControl(" + std::to_string(command) + "," + std::to_string(parameter) +
           ",out=0,1," + callBack + ")";
}

// Starts each test with an initialised session that has opened nothing yet. The mark comes last,
// so the calls made while creating and initialising the session stay out of LinesSinceMark.
class CommandsTest : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        Initialise(MakeSession());
        Mark();
    }
    // Follows session_ at each call, so after Restart a test has to run MakeSession again before
    // using it.
    CPlaybackControlApp& Session() { return *session_; }
};

// Each row forces a starting state, scripts the result of one operation, runs one command, then
// compares the recorded calls and the final state. State 0 is closed and 2 is open; a result of 0
// is success and the rows use 5 or -1 as failures.
TEST_F(CommandsTest, PlayStateFollowsOpensAndStops) {
    struct Row {
        const char* name;
        LONG from;
        const char* scriptedOp;
        LONG scriptedResult;
        std::function<void(CPlaybackControlApp&)> command;
        Lines expected;
        LONG to;
    };
    // The two opens fail differently. LivePlay calls Close() but leaves the state as it was, so 2
    // stays 2, while PlayArchive also issues Op82() and ends at 0. Stop runs its whole sequence
    // whatever the state, and a PlayControl result of -1 does not cut it short. A failed Seek
    // neither closes anything nor changes the state.
    const std::vector<Row> rows = {
        {"live opens",
         0,
         "OpenLive",
         0,
         [](auto& s) { s.LivePlay(1); },
         {"OpenLive(1,out=0,1,cb)"},
         2},
        {"live fails from closed",
         0,
         "OpenLive",
         5,
         [](auto& s) { s.LivePlay(1); },
         {"OpenLive(1,out=0,1,cb)", "Close()"},
         0},
        {"live fails while open",
         2,
         "OpenLive",
         5,
         [](auto& s) { s.LivePlay(1); },
         {"OpenLive(1,out=0,1,cb)", "Close()"},
         2},
        {"archive opens",
         0,
         "OpenArchive",
         0,
         [](auto& s) { s.PlayArchive(3, kTime); },
         {Open(3, kTime)},
         2},
        {"archive fails",
         0,
         "OpenArchive",
         -1,
         [](auto& s) { s.PlayArchive(3, kTime); },
         {Open(3, kTime), "Close()", "Op82()"},
         0},
        {"archive while open resumes",
         2,
         "OpenArchive",
         0,
         [](auto& s) { s.PlayArchive(5, kTime); },
         {Control(4, 1)},
         2},
        {"stop while open",
         2,
         "PlayControl",
         -1,
         [](auto& s) { s.Stop(); },
         {Control(0, 1), "Close()", "Op82()"},
         0},
        {"stop while closed",
         0,
         "PlayControl",
         0,
         [](auto& s) { s.Stop(); },
         {Control(0, 1), "Close()", "Op82()"},
         0},
        {"seek leaves it",
         2,
         "OpenArchive",
         -1,
         [](auto& s) { s.Seek(kTime); },
         {Open(0, kTime)},
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder::Get().SetResult(row.scriptedOp, row.scriptedResult);
        // Written directly rather than reached through an open, so a row depends neither on the
        // row before it nor on a successful open, and no extra calls are recorded.
        Session()._PlayState = row.from;
        Session()._Channel = 0;  // rows do not inherit an earlier row's channel
        Mark();
        row.command(Session());
        EXPECT_CALLS(row.expected, LinesSinceMark());
        EXPECT_EQ(Session()._PlayState, row.to);
        // Back to success, so that a failure scripted for one row cannot reach a later row that
        // calls the same operation.
        Recorder::Get().SetResult(row.scriptedOp, 0);
    }
    EXPECT_TRUE(LoggedSinceMark().empty());
}

// The queued results make the first open fail and the second succeed. The failure must leave the
// state at 0: were it 2, the second PlayArchive would take the session for open and only send
// Control(4, 1).
TEST_F(CommandsTest, AFailedArchiveOpenIsTriedAgainByTheNextPlayArchive) {
    Recorder::Get().QueueResults("OpenArchive", {-1, 0});
    Session().PlayArchive(3, kTime);
    Session().PlayArchive(3, kTime);
    EXPECT_CALLS((Lines{Open(3, kTime), "Close()", "Op82()", Open(3, kTime)}), LinesSinceMark());
    EXPECT_EQ(Session()._PlayState, 2);
}

// PlayArchive stores its channel even when it opens nothing, and Seek reads it. The first Seek
// must also leave the state closed, or the PlayArchive(3) after it would resume instead of opening
// channel 3.
TEST_F(CommandsTest, SeekReopensTheChannelOfTheLastPlayArchive) {
    Session().Seek(kTime);  // before any PlayArchive: channel 0
    Session().PlayArchive(3, kTime);
    Session().Seek(kLaterTime);
    Session().PlayArchive(5, kTime);  // open already: only resumes, but keeps 5
    Session().Seek(kTime);
    EXPECT_CALLS(
        (Lines{Open(0, kTime), Open(3, kTime), Open(3, kLaterTime), Control(4, 1), Open(5, kTime)}),
        LinesSinceMark());
}

// Only PlayArchive sets the channel that Seek uses: after LivePlay(4) a seek still opens channel
// 0, not 4.
TEST_F(CommandsTest, LiveViewLeavesTheSeekChannelAlone) {
    Session().LivePlay(4);
    Session().Seek(kTime);
    EXPECT_CALLS((Lines{"OpenLive(4,out=0,1,cb)", Open(0, kTime)}), LinesSinceMark());
}

// Runs each command twice, first with state 0, where it must do nothing and log nothing, then with
// state 2, where it must make exactly one call.
TEST_F(CommandsTest, TrickPlayAndSnapshotsNeedAnOpenStream) {
    struct Row {
        const char* name;
        std::function<void(CPlaybackControlApp&)> command;
        Lines whenOpen;
    };
    const std::vector<Row> rows = {
        {"FF", [](auto& s) { s.FF(8); }, {Control(4, 8)}},
        {"Rewind", [](auto& s) { s.Rewind(2); }, {Control(5, 2)}},
        {"NextFrame", [](auto& s) { s.NextFrame(); }, {Control(6, 1)}},
        {"PrevFrame", [](auto& s) { s.PrevFrame(); }, {Control(7, 1)}},
        {"SnapShot", [](auto& s) { s.SnapShot(true, "C:\\snap.jpg"); }, {"CapturePicture(ptr)"}},
    };
    Recorder::Get().SetResult("CapturePicture", 7);  // a failure would log if it got that far
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Session()._PlayState = 0;
        Mark();
        row.command(Session());
        EXPECT_TRUE(LinesSinceMark().empty());
        EXPECT_TRUE(PictureLinesSinceMark().empty());
        EXPECT_TRUE(LoggedSinceMark().empty());

        Session()._PlayState = 2;
        // A fresh mark, so that the second check sees the calls of the open state alone.
        Mark();
        row.command(Session());
        EXPECT_CALLS(row.whenOpen, LinesSinceMark());
    }
}

// Only the latest reported status decides: 2 makes Play send command 3, anything else here sends
// 4. The reports 2 then 1 therefore give 4, and 1 then 2 give 3.
TEST_F(CommandsTest, PlayTogglesOnTheLastReportedStatus) {
    struct Row {
        const char* name;
        std::vector<LONG> reported;
        LONG command;
    };
    const std::vector<Row> rows = {
        {"nothing reported yet", {}, 4},
        {"playing", {2}, 3},
        {"paused", {2, 1}, 4},
        {"back to playing", {1, 2}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new session for each row, since a status delivered for an earlier row would otherwise
        // still be the last one reported.
        Restart();
        Initialise(MakeSession());
        for (const LONG status : row.reported) {
            ASSERT_TRUE(fakes::DeliverPlayStatus(1, 0, status));
        }
        Session()._PlayState = 0;  // not consulted
        Mark();
        Session().Play();
        EXPECT_CALLS(Lines{Control(row.command, 1)}, LinesSinceMark());
        // Play sends its command without touching the play state, even when that state says
        // closed.
        EXPECT_EQ(Session()._PlayState, 0);
    }
}

using CommandsWithoutSinkTest = SessionFixture;

// Before Initialise the commands still reach the SDK, but with a null callback argument. The
// sequence also walks the state: LivePlay opens, so the first PlayArchive resumes; Stop closes, so
// the second one opens channel 3, which Seek then reuses.
TEST_F(CommandsWithoutSinkTest, PlayAndOpensPassANullCallBackBeforeInitialise) {
    CPlaybackControlApp& session = MakeSession();
    Mark();
    session.Play();
    session.LivePlay(4);
    session.PlayArchive(3, kTime);  // open already (LivePlay succeeded): resumes
    session.Stop();
    session.PlayArchive(3, kTime);
    session.Seek(kLaterTime);
    EXPECT_CALLS((Lines{Control(4, 1, "null"), "OpenLive(4,out=0,1,null)", Control(4, 1, "null"),
                        Control(0, 1, "null"), "Close()", "Op82()", Open(3, kTime, "null"),
                        Open(3, kLaterTime, "null")}),
                 LinesSinceMark());
    // With no status ever reported, the value is -1.
    EXPECT_EQ(session.GetPlayStatus(), -1);
}

TEST_F(CommandsTest, ThePollReportsTheFrameTimeInMinutesWhilePlaying) {
    struct Row {
        LONG playState;
        LONG seconds;
        bool withCallback;
        Lines sdk;
        std::vector<std::string> host;
    };
    const std::string text = kTime;
    const std::vector<Row> rows = {
        {1, 3600, true, {"GetPlayState()"}, {}},
        {2, 3600, true, {"GetPlayState()", "GetFrameTime(ptr)"}, {"frame(60,\"" + text + "\")"}},
        {2, -90, true, {"GetPlayState()", "GetFrameTime(ptr)"}, {"frame(-1,\"" + text + "\")"}},
        {2, 59, true, {"GetPlayState()", "GetFrameTime(ptr)"}, {"frame(0,\"" + text + "\")"}},
        {2, 3600, false, {"GetPlayState()", "GetFrameTime(ptr)"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.playState) + " " + std::to_string(row.seconds) +
                     (row.withCallback ? " with callback" : " without callback"));
        Restart();
        host_calls::Reset();
        CPlaybackControlApp& session = MakeSession();
        Initialise(session);
        if (row.withCallback) {
            session.SetFrameRendered(host_calls::Frame());
        }
        Recorder::Get().SetResult("GetPlayState", row.playState);
        Recorder::Get().SetFrameTime(text, row.seconds);
        Mark();

        EXPECT_EQ(session.OnPlaybackHandler(), 1U);

        EXPECT_CALLS(row.sdk, LinesSinceMark());
        EXPECT_EQ(host_calls::Lines(), row.host);
    }
}

TEST_F(CommandsTest, ANullFrameCallbackKeepsTheEarlierOne) {
    Session().SetFrameRendered(host_calls::Frame());
    Session().SetFrameRendered(HostFrameCallback{});
    Recorder::Get().SetResult("GetPlayState", 2);
    Recorder::Get().SetFrameTime(kTime, 120);
    Session().OnPlaybackHandler();
    Session().SetFrameRendered(host_calls::OtherFrame());
    Session().OnPlaybackHandler();
    const std::string text = kTime;
    EXPECT_EQ(host_calls::Lines(), (std::vector<std::string>{"frame(2,\"" + text + "\")",
                                                             "otherFrame(2,\"" + text + "\")"}));
}

TEST_F(CommandsTest, ThePollRunsOnATimerThread) {
    Session().SetFrameRendered(host_calls::Frame());
    Recorder::Get().SetResult("GetPlayState", 2);
    Recorder::Get().SetFrameTime(kTime, 60);
    fakes::OnOtherThread([this] { EXPECT_EQ(Session().OnPlaybackHandler(), 1U); });
    EXPECT_EQ(host_calls::Lines().size(), 1U);
}

// The result is the capture's failure, else the save's result; either
// failure is logged with its value.
TEST_F(CommandsTest, SnapshotSavesInTheChosenFormatOrLogsAndReturnsTheFailure) {
    const std::string path255 = "C:\\" + std::string(252, 'p');
    struct Row {
        const char* name;
        bool jpeg;
        std::string path;
        LONG captureResult;
        LONG saveResult;
        Lines sdk;
        Lines picture;
        std::vector<std::wstring> logged;
        LONG result;
    };
    const std::vector<Row> rows = {
        {"jpeg",
         true,
         "C:\\snap.jpg",
         0,
         0,
         {"CapturePicture(picture)"},
         {"SaveJpeg(\"C:\\snap.jpg\")"},
         {},
         0},
        {"bitmap",
         false,
         "C:\\snap.bmp",
         0,
         0,
         {"CapturePicture(picture)"},
         {"SaveImage(\"C:\\snap.bmp\")"},
         {},
         0},
        {"255 characters",
         true,
         path255,
         0,
         0,
         {"CapturePicture(picture)"},
         {"SaveJpeg(\"" + path255 + "\")"},
         {},
         0},
        {"capture fails",
         true,
         "C:\\snap.jpg",
         7,
         0,
         {"CapturePicture(picture)"},
         {},
         {L"Snapshot fail, ret = 7"},
         7},
        {"jpeg save fails",
         true,
         "C:\\missing\\snap.jpg",
         0,
         9,
         {"CapturePicture(picture)"},
         {"SaveJpeg(\"C:\\missing\\snap.jpg\")"},
         {L"Snapshot fail, ret = 9"},
         9},
        {"bitmap save fails",
         false,
         "C:\\read-only\\snap.bmp",
         0,
         9,
         {"CapturePicture(picture)"},
         {"SaveImage(\"C:\\read-only\\snap.bmp\")"},
         {L"Snapshot fail, ret = 9"},
         9},
    };
    Recorder::Get().Alias(Session()._Picture.get(), "picture");
    Session()._PlayState = 2;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder::Get().SetResult("CapturePicture", row.captureResult);
        Recorder::Get().SetResult(row.jpeg ? "SaveJpeg" : "SaveImage", row.saveResult);
        Mark();
        EXPECT_EQ(Session().SnapShot(row.jpeg, row.path.c_str()), row.result);
        EXPECT_CALLS(row.sdk, LinesSinceMark());
        EXPECT_CALLS(row.picture, PictureLinesSinceMark());
        const auto logged = LoggedSinceMark();
        ASSERT_EQ(logged.size(), row.logged.size());
        for (std::size_t i = 0; i < logged.size(); ++i) {
            EXPECT_EQ(logged[i], (LoggedEntry{row.logged[i], L"SnapShot"}));
        }
    }
}

TEST_F(CommandsTest, APathThatDoesNotFitIsRefusedNotShortened) {
    // 256 characters with no NUL within the buffer's reach: exactly that much
    // on the heap, so reading a byte further is an overflow the address
    // sanitizer reports.
    const std::string longPath = "C:\\" + std::string(253, 'p');
    auto unterminated = std::make_unique<char[]>(256);
    std::memcpy(unterminated.get(), longPath.data(), 256);
    // Capture would succeed, so an empty call list can only come from the path being refused
    // beforehand.
    Recorder::Get().SetResult("CapturePicture", 0);
    Session()._PlayState = 2;
    // The first path has its terminator just after the 256 characters, the second has none at all;
    // both must be refused alike.
    for (const char* path : {longPath.c_str(), static_cast<const char*>(unterminated.get())}) {
        Mark();
        Session().SnapShot(true, path);
        EXPECT_TRUE(LinesSinceMark().empty()) << "nothing is captured";
        EXPECT_TRUE(PictureLinesSinceMark().empty()) << "no file is written";
        const auto logged = LoggedSinceMark();
        ASSERT_EQ(logged.size(), 1U);
        EXPECT_EQ(logged[0].method, L"SnapShot");
        // The log entry must not quote the path, not even a part of it.
        EXPECT_EQ(logged[0].message.find(L"ppp"), std::wstring::npos);
    }
}

TEST_F(CommandsTest, WithoutAPictureObjectASnapshotIsRefusedWithALogEntry) {
    Restart();
    // Has to come before MakeSession: the session made in SetUp already owns a picture object.
    Recorder::Get().FailFactory(Kind::Picture);
    CPlaybackControlApp& session = MakeSession();
    Initialise(session);
    // Set to open, so that the missing picture causes the refusal and not the guard for a closed
    // stream.
    session._PlayState = 2;
    Mark();
    session.SnapShot(true, "C:\\snap.jpg");
    EXPECT_TRUE(LinesSinceMark().empty());
    const auto logged = LoggedSinceMark();
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_EQ(logged[0].method, L"SnapShot");
}

// SetAudioStream sets both levels to 100 first, also when switching off, and returns the result of
// the switch itself. In the two volume commands the flag picks mute (true) or level (false), and
// the number is passed on unchanged.
TEST_F(CommandsTest, AudioOperationsCallInOrderAndReturnTheLastResult) {
    struct Row {
        const char* name;
        std::function<LONG(CPlaybackControlApp&)> command;
        Lines expected;
        const char* resultOp;
    };
    const std::vector<Row> rows = {
        {"stream on",
         [](auto& s) { return s.SetAudioStream(true); },
         {"SetAudioSendVolumeLevel(100)", "SetAudioRcvVolumeLevel(100)", "SetAudioStream(1)"},
         "SetAudioStream"},
        {"stream off",
         [](auto& s) { return s.SetAudioStream(false); },
         {"SetAudioSendVolumeLevel(100)", "SetAudioRcvVolumeLevel(100)", "SetAudioStream(0)"},
         "SetAudioStream"},
        {"send mute",
         [](auto& s) { return s.SetAudioSendVolume(true, 0); },
         {"SetAudioSendMute(0)"},
         "SetAudioSendMute"},
        {"send level",
         [](auto& s) { return s.SetAudioSendVolume(false, 40); },
         {"SetAudioSendVolumeLevel(40)"},
         "SetAudioSendVolumeLevel"},
        {"receive mute",
         [](auto& s) { return s.SetAudioRcvVolume(true, 1); },
         {"SetAudioRcvMute(1)"},
         "SetAudioRcvMute"},
        {"receive level",
         [](auto& s) { return s.SetAudioRcvVolume(false, 75); },
         {"SetAudioRcvVolumeLevel(75)"},
         "SetAudioRcvVolumeLevel"},
    };
    LONG scripted = 40;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Gives each row its own expected result, 41 to 46, so a value left from an earlier row
        // cannot match.
        ++scripted;
        // Every other audio operation answers differently, so the wrong
        // result cannot pass.
        for (const char* op : {"SetAudioStream", "SetAudioSendMute", "SetAudioSendVolumeLevel",
                               "SetAudioRcvMute", "SetAudioRcvVolumeLevel"}) {
            // The std::string makes this compare the text of the names, not two pointers.
            Recorder::Get().SetResult(op, op == std::string(row.resultOp) ? scripted : -7);
        }
        Mark();
        EXPECT_EQ(row.command(Session()), scripted);
        EXPECT_CALLS(row.expected, LinesSinceMark());
    }
}

// Nothing has been opened here, so zoom, unlike trick play, does not wait for an open stream.
TEST_F(CommandsTest, ZoomGoesStraightToTheSdk) {
    Session().SetDigitalZoomScale(30);
    EXPECT_CALLS(Lines{"SetDigitalZoom(30)"}, LinesSinceMark());
}

}  // namespace
