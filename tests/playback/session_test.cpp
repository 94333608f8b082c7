// The session's life: construction, connection query, initialisation on a
// window, display size, close and destruction.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_sdk.h"
#include "session_fixture.h"

namespace {

using fakes::Kind;
using fakes::Recorder;

// Takes the first list by value, so the appending changes a copy and shared lists such as
// kConstructorLines stay as they are.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What OnInitialize sends after the constructor's calls, for a session of
// `width` by `height` pixels on an SDK listing no adapter.
std::vector<std::string> InitialiseLines(LONG width, LONG height) {
    // The order is part of the expectation. "hwnd" and "S" are the aliases the fixture gives to
    // the window and to the sink's listener view, so no line depends on a real address.
    return {
        "Op256(1)",
        "Op298(1)",
        "GetAdapterCount()",
        "Op236(1)",
        "Op224(0)",
        "Op248(1)",
        "Op250(10)",
        "Op266(0)",
        "SetDisplayWindow(hwnd)",
        "SetDisplayWidth(" + std::to_string(width) + ")",
        "SetDisplayHeight(" + std::to_string(height) + ")",
        "Op198(0)",
        "Op196(640)",
        "Op192(640)",
        "Op194(640)",
        "Op44(S)",
        "Op68(null)",
        "Op69(null)",
        "Op302(S)",
        "Op304(null,1)",
        "Op303(null)",
        "Op362(null)",
        "Op366(null)",
    };
}

// The argument is the callback object as recorded: "cb" once the session is initialised, "null"
// when no sink was ever made.
std::vector<std::string> StopLines(const std::string& callBack) {
    return {"PlayControl(0,1,out=0,1," + callBack + ")", "Close()", "Op82()"};
}

// Expected order of a close: stop playback, take the window away, reset the callbacks, then delete
// the object. Op44 and Op302 still carry the listener here, while the other callback slots get
// null.
std::vector<std::string> CloseLines(const std::string& listener, const std::string& callBack) {
    return Concat(StopLines(callBack), {
                                           "SetDisplayWindow(null)",
                                           "Op44(" + listener + ")",
                                           "Op68(null)",
                                           "Op69(null)",
                                           "Op302(" + listener + ")",
                                           "Op304(null,1)",
                                           "Op303(null)",
                                           "Op362(null)",
                                           "Op366(null)",
                                           "DeleteVidrex()",
                                       });
}

// Both entries are expected from a close whether or not the session was initialised, and even when
// it has no SDK object.
const std::vector<LoggedEntry> kCloseLog = {{L"Dispose starting...", L"ClosePlayback"},
                                            {L"Dispose finished!", L"ClosePlayback"}};

using SessionTest = SessionFixture;

TEST_F(SessionTest, ConstructorHandsTheSdkPointersIntoItsOwnBuffers) {
    std::string address = "192.168.1.20";
    std::string user = "admin";
    std::string password = "s3cret!";
    CPlaybackControlApp& session = MakeSession(address.c_str(), user.c_str(), password.c_str());

    EXPECT_CALLS(kConstructorLines, VidrexLines());
    const Recorder& recorder = Recorder::Get();
    EXPECT_EQ(recorder.LastTextPointer("SetIPAddress", 0), session._CameraIP);
    EXPECT_EQ(recorder.LastTextPointer("SetUserName", 0), session._UserName);
    EXPECT_EQ(recorder.LastTextPointer("SetPassword", 0), session._PassWord);

    // The caller's strings may change or go away once the constructor returns.
    address.assign(40, 'x');
    user.assign(40, 'y');
    password.assign(40, 'z');
    EXPECT_STREQ(session._CameraIP, "192.168.1.20");
    EXPECT_STREQ(session._UserName, "admin");
    EXPECT_STREQ(session._PassWord, "s3cret!");

    EXPECT_EQ(session._DisplayWidth, 1920);
    EXPECT_EQ(session._DisplayHeight, 1080);
    EXPECT_EQ(session._PlayState, 0);
    EXPECT_EQ(session._Channel, 0);
    EXPECT_EQ(session._PlaybackCB, nullptr);
    EXPECT_FALSE(session._FrameRendered);
    EXPECT_TRUE(log_.Entries().empty());
}

// The limit counts the terminating NUL: 29 characters need 30 bytes and pass, 30 characters need
// 31 and are refused. A refused text is dropped whole, not cut to fit.
TEST_F(SessionTest, ConnectionTextsOfTwentyNineCharactersPassAndLongerOnesAreRefused) {
    const std::string fits(29, 'a');
    const std::string tooLong(30, 'b');
    struct Row {
        const char* field;
        int argument;  // 0 address, 1 user name, 2 password
        const char* operation;
        const wchar_t* logName;
    };
    const Row rows[] = {
        {"address", 0, "SetIPAddress", L"Device address"},
        {"user name", 1, "SetUserName", L"User name"},
        {"password", 2, "SetPassword", L"Password"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        for (const std::string* text : {&fits, &tooLong}) {
            SCOPED_TRACE(text->size());
            Restart();
            // Restart renews the session and the recorder but not the log, which lasts for the
            // whole test. Only the growth from this count belongs to the current row.
            const std::size_t loggedBefore = log_.Entries().size();
            // The other two texts are short, so a refusal can come only from the field under test.
            const char* args[3] = {"10.0.0.1", "user", "pass"};
            args[row.argument] = text->c_str();

            CPlaybackControlApp& session = MakeSession(args[0], args[1], args[2]);

            // Compares pointers, which is enough because the loop runs over these two strings
            // themselves.
            const bool refused = text == &tooLong;
            const std::string expected = refused ? "" : *text;
            // A refused field still reaches the SDK, once, as an empty text. The setter call is
            // not skipped.
            EXPECT_STREQ(Recorder::Get().LastTextPointer(row.operation, 0), expected.c_str());
            EXPECT_EQ(Recorder::Get().Count(row.operation), 1);
            EXPECT_EQ(Recorder::Get().Count("Op40"), 1) << "the session is still configured";
            const auto logged = log_.Entries();
            ASSERT_EQ(logged.size() - loggedBefore, refused ? 1U : 0U);
            if (refused) {
                const LoggedEntry& entry = logged.back();
                EXPECT_NE(entry.message.find(row.logName), std::wstring::npos) << "names the field";
                EXPECT_EQ(entry.message.find(L"bbb"), std::wstring::npos) << "never the content";
                EXPECT_EQ(entry.method, L"CPlaybackControlApp");
            }
            const char* buffers[3] = {session._CameraIP, session._UserName, session._PassWord};
            EXPECT_STREQ(buffers[row.argument], expected.c_str());
        }
    }
}

TEST_F(SessionTest, AnUnterminatedTextIsReadNoFurtherThanTheBuffer) {
    // Exactly the buffer's size and no NUL: reading one byte more is a heap
    // overflow that the address sanitizer reports.
    auto address = std::make_unique<char[]>(CPlaybackControlApp::kTextBufferSize);
    std::memset(address.get(), '7', CPlaybackControlApp::kTextBufferSize);
    CPlaybackControlApp& session = MakeSession(address.get());
    // With no NUL inside the buffer's size the text counts as too long, so the field stays empty.
    // The default user name and password fit, which leaves one log entry.
    EXPECT_STREQ(session._CameraIP, "");
    EXPECT_EQ(log_.Entries().size(), 1U);
}

// Zero is the boundary: 0 and 5 count as connected, -1 and -2 do not. The query adds a single SDK
// call to the constructor's and does not need OnInitialize first.
TEST_F(SessionTest, ConnectedIsAnyStateFromZeroUpWithoutInitialising) {
    const std::pair<LONG, bool> rows[] = {{0, true}, {5, true}, {-1, false}, {-2, false}};
    for (const auto& [state, connected] : rows) {
        SCOPED_TRACE(state);
        Restart();
        // Set after Restart, which resets the recorder, and before the query that reads it.
        Recorder::Get().SetResult("GetConnectStatus", state);
        CPlaybackControlApp& session = MakeSession();
        EXPECT_EQ(session.IsNVRConnected(), connected);
        EXPECT_CALLS(Concat(kConstructorLines, {"GetConnectStatus()"}), VidrexLines());
    }
}

// Runs once with the default 1920 by 1080 and once with a size stored beforehand, to show that
// initialisation sends whatever the session holds at that moment.
TEST_F(SessionTest, InitialiseSendsTheWholeSequenceWithTheStoredDisplaySize) {
    struct Row {
        const char* name;
        bool presetSize;
        LONG width;
        LONG height;
    };
    const Row rows[] = {{"default size", false, 1920, 1080}, {"size set before", true, 1280, 720}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        CPlaybackControlApp& session = MakeSession();
        if (row.presetSize) {
            // With a null window the size is only stored, so this adds no line to the expected
            // calls. Initialisation then sends 1280 and 720.
            session.SetDisplaySize(nullptr, row.width, row.height);
        }
        // A value other than zero, so that the check for 0 below proves initialisation resets the
        // state.
        session._PlayState = 2;

        EXPECT_EQ(Initialise(session), 1);

        EXPECT_CALLS(Concat(kConstructorLines, InitialiseLines(row.width, row.height)),
                     VidrexLines());
        EXPECT_EQ(session._PlayState, 0);
        // Stops the test on a null sink, since the next check is about the object behind it.
        ASSERT_NE(session._PlaybackCB, nullptr);
        // The sink has two base views, which can have different addresses, so the cast picks the
        // listener view that the SDK was given.
        EXPECT_EQ(fakes::ListenerOf(1), static_cast<IAppListener*>(session._PlaybackCB.get()));
    }
}

// Results of the setup calls must not cut the sequence short or change the return value. A count
// of -1 also means no adapter is looked at, so the expected lines are the same as for an SDK that
// lists none.
TEST_F(SessionTest, InitialiseReturnsOneWhenEverySdkCallFails) {
    CPlaybackControlApp& session = MakeSession();
    for (const char* op : {"Op256",
                           "Op298",
                           "GetAdapterCount",
                           "Op236",
                           "Op224",
                           "Op248",
                           "Op250",
                           "Op266",
                           "SetDisplayWindow",
                           "SetDisplayWidth",
                           "SetDisplayHeight",
                           "Op198",
                           "Op196",
                           "Op192",
                           "Op194",
                           "Op44",
                           "Op68",
                           "Op69",
                           "Op302",
                           "Op304",
                           "Op303",
                           "Op362",
                           "Op366"}) {
        // Set after MakeSession, so the constructor's calls have already run with their normal
        // results.
        Recorder::Get().SetResult(op, -1);
    }
    EXPECT_EQ(Initialise(session), 1);
    EXPECT_CALLS(Concat(kConstructorLines, InitialiseLines(1920, 1080)), VidrexLines());
    EXPECT_TRUE(log_.Entries().empty());
}

// Adapter numbers start at one. In the row with three names, number 1 is "AMD Radeon" and number 2
// is "Intel UHD 630", so 2 is selected and number 3 is never asked for. A count of -1 asks for no
// name although one is set, and "intel hd" or "INTEL ARC" selects nothing.
TEST_F(SessionTest, AdapterSearchStartsAtOneAndTakesTheFirstCaseSensitiveIntelMatch) {
    struct Row {
        const char* name;
        LONG count;
        std::vector<std::string> names;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"no adapter", 0, {}, {"GetAdapterCount()"}},
        {"count fails", -1, {"Intel HD"}, {"GetAdapterCount()"}},
        {"second and third match",
         3,
         {"AMD Radeon", "Intel UHD 630", "Intel Iris Xe"},
         {"GetAdapterCount()", "GetAdapterName(1,ptr,255)", "GetAdapterName(2,ptr,255)",
          "SelectAdapter(2)"}},
        {"only other cases",
         2,
         {"intel hd", "INTEL ARC"},
         {"GetAdapterCount()", "GetAdapterName(1,ptr,255)", "GetAdapterName(2,ptr,255)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        Recorder::Get().SetResult("GetAdapterCount", row.count);
        Recorder::Get().SetAdapterNames(row.names);
        CPlaybackControlApp& session = MakeSession();
        Initialise(session);

        std::vector<std::string> adapterLines;
        for (const std::string& line : VidrexLines()) {
            // A match at position 0 means the line starts with that text. The filter drops the
            // other setup calls, so a row lists only its adapter lines.
            if (line.rfind("GetAdapter", 0) == 0 || line.rfind("SelectAdapter", 0) == 0) {
                adapterLines.push_back(line);
            }
        }
        EXPECT_CALLS(row.expected, adapterLines);
    }
}

// The window argument decides where the size goes. With a window it is sent to the SDK and the
// stored 1920 by 1080 stays; with null it is stored and the SDK hears nothing.
TEST_F(SessionTest, DisplaySizeWithAWindowGoesStraightToTheSdk) {
    CPlaybackControlApp& session = MakeSession();
    Initialise(session);
    Mark();
    session.SetDisplaySize(Window(), 800, 600);
    EXPECT_CALLS((std::vector<std::string>{"SetDisplayWindow(hwnd)", "SetDisplayWidth(800)",
                                           "SetDisplayHeight(600)"}),
                 LinesSinceMark());
    EXPECT_EQ(session._DisplayWidth, 1920);
    EXPECT_EQ(session._DisplayHeight, 1080);

    // A second mark leaves out the three calls above, so an empty result speaks for the null
    // window alone.
    Mark();
    session.SetDisplaySize(nullptr, 640, 480);
    EXPECT_TRUE(LinesSinceMark().empty());
    EXPECT_EQ(session._DisplayWidth, 640);
    EXPECT_EQ(session._DisplayHeight, 480);
}

TEST_F(SessionTest, CloseStopsDetachesAndReleasesTheSdkBeforeTheSink) {
    CPlaybackControlApp& session = MakeSession();
    Initialise(session);
    // After OnClose all three objects are gone and their order can't be seen, so these are filled
    // in by a hook that runs during DeleteVidrex. The order checked is picture, then SDK object,
    // then sink. The sink goes last because the SDK object holds pointers to it, and an event
    // arriving before the deletion would reach freed memory if the sink went first.
    bool sinkAliveWhenSdkDeleted = false;
    bool pictureGoneWhenSdkDeleted = false;
    Recorder::Get().OnCall("DeleteVidrex", [&] {
        sinkAliveWhenSdkDeleted = session._PlaybackCB != nullptr;
        pictureGoneWhenSdkDeleted = Recorder::Get().Live(Kind::Picture) == 0;
    });
    // Placed after initialisation, so the comparison below covers the calls of the close alone.
    Mark();

    session.OnClose();

    EXPECT_CALLS(CloseLines("S", "cb"), LinesSinceMark());
    EXPECT_CALLS(std::vector<std::string>{"DeleteVidrexPicture()"}, PictureLinesSinceMark());
    EXPECT_TRUE(sinkAliveWhenSdkDeleted);
    EXPECT_TRUE(pictureGoneWhenSdkDeleted);
    EXPECT_EQ(LoggedSinceMark(), kCloseLog);
    EXPECT_EQ(session._Vidrex, nullptr);
    EXPECT_EQ(session._Picture, nullptr);
    EXPECT_EQ(session._PlaybackCB, nullptr);
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
    EXPECT_EQ(Recorder::Get().Live(Kind::Picture), 0);
}

// The sink is made by OnInitialize, so here both of its views are null. The stop and detach calls
// are still sent in full, with the same two log entries.
TEST_F(SessionTest, CloseWithoutInitialisePassesNullForTheSink) {
    CPlaybackControlApp& session = MakeSession();
    Mark();
    session.OnClose();
    EXPECT_CALLS(CloseLines("null", "null"), LinesSinceMark());
    EXPECT_EQ(LoggedSinceMark(), kCloseLog);
    EXPECT_EQ(session._Vidrex, nullptr);
    EXPECT_EQ(session._Picture, nullptr);
    EXPECT_EQ(session._PlaybackCB, nullptr);
}

TEST_F(SessionTest, ThePasswordIsWipedOnClose) {
    CPlaybackControlApp& session = MakeSession();
    Initialise(session);
    session.OnClose();
    // Compares the whole buffer, because a string comparison would stop at the first NUL and miss
    // characters left behind it. The session object itself still exists after OnClose, so its
    // buffer can be read.
    const char zeros[CPlaybackControlApp::kTextBufferSize] = {};
    EXPECT_EQ(std::memcmp(session._PassWord, zeros, sizeof zeros), 0);
}

// Destruction is not a close: it sends no stop or detach calls and logs nothing, and just the two
// SDK objects are deleted. A caller that wants playback stopped first has to call OnClose.
TEST_F(SessionTest, DestroyingAnUnclosedSessionOnlyDeletesWhatItOwns) {
    CPlaybackControlApp& session = MakeSession();
    Initialise(session);
    Mark();
    // The reference above is dangling from here on, so the checks use only the recorder and the
    // log.
    session_.reset();
    EXPECT_CALLS(std::vector<std::string>{"DeleteVidrex()"}, LinesSinceMark());
    EXPECT_CALLS(std::vector<std::string>{"DeleteVidrexPicture()"}, PictureLinesSinceMark());
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
    EXPECT_EQ(Recorder::Get().Live(Kind::Picture), 0);
    EXPECT_TRUE(LoggedSinceMark().empty());
    // The sink is released too: the leak checker reports it otherwise.
}

TEST_F(SessionTest, EventsAfterInitialiseReachTheHostThroughTheSink) {
    CPlaybackControlApp& session = MakeSession();
    EXPECT_EQ(session.GetPlayStatus(), -1);
    Initialise(session);
    // Initialising does not change the status: it stays -1 until the first play event arrives.
    EXPECT_EQ(session.GetPlayStatus(), -1);
    // The events come from another thread, as a callback may, so the path through the sink must
    // not depend on the thread that made the session.
    fakes::OnOtherThread([] {
        EXPECT_TRUE(fakes::DeliverPlayStatus(1, 3, 2));
        // Play and device status share one callback type: each must reach
        // the host function it was given for.
        EXPECT_TRUE(fakes::DeliverDevStatus(1, 4, 6));
        EXPECT_TRUE(fakes::DeliverError(1, 9, "login failed"));
    });
    // This is the status from play(3,2). The device event that followed with status 6 must not
    // overwrite it.
    EXPECT_EQ(session.GetPlayStatus(), 2);
    EXPECT_EQ(host_calls::Lines(),
              (std::vector<std::string>{"play(3,2)", "device(4,6)", "error(9,\"login failed\")"}));
}

TEST_F(SessionTest, WithoutAnSdkObjectNothingIsCalledAndNothingFails) {
    Recorder::Get().FailFactory(Kind::Vidrex);
    CPlaybackControlApp& session = MakeSession();
    EXPECT_EQ(session._Vidrex, nullptr);
    EXPECT_FALSE(session.IsNVRConnected());
    EXPECT_EQ(Initialise(session), 1);
    session.LivePlay(1);
    session.PlayArchive(1, "2024-03-07 13:05:09");
    session.Play();
    session.Seek("2024-03-07 13:05:09");
    session.FF(2);
    session.SnapShot(true, "C:\\snap.jpg");
    session.SetFrameRendered(host_calls::Frame());
    EXPECT_EQ(session.OnPlaybackHandler(), 1U);
    session.SetDigitalZoomScale(20);
    session.SetAudioStream(true);
    session.SetDisplaySize(Window(), 800, 600);
    EXPECT_EQ(session._PlayState, 0);
    Mark();
    session.OnClose();
    EXPECT_EQ(LoggedSinceMark(), kCloseLog);

    for (const fakes::Call& call : Recorder::Get().Calls()) {
        EXPECT_NE(call.kind, Kind::Vidrex) << call.op;
    }
    EXPECT_CALLS(std::vector<std::string>{"DeleteVidrexPicture()"}, PictureLines());
    EXPECT_TRUE(host_calls::Lines().empty());
}

}  // namespace
