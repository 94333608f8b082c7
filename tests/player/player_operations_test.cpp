// The host-facing operations: forwarding to the session, the defaults once
// there is none, callback registration and the device probe.
#include <mutex>

#include "fakes/fake_sdk.h"
#include "player_fixture.h"
#include "support/ansi_page.h"

namespace player_test {
namespace {

using fakes::Kind;
using fakes::Recorder;

// What the host's delegates received, from whichever thread.
class HostLog {
  public:
    // Delegates run on whatever thread delivers the event while the test thread reads the log, so
    // the append has to hold the mutex.
    void Add(std::string line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
    }
    // Returns a copy made under the lock, so a test can compare or index the result while another
    // thread is still adding lines.
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    // Mutable so that the const Lines() can still lock it.
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Makes a wide text fit for a one-line log entry. A null pointer becomes the word null, so a
// delegate that was handed no text still leaves a readable line.
std::string Narrow(const wchar_t* text) {
    if (text == nullptr) {
        return "null";
    }
    std::string narrow;
    for (; *text != L'\0'; ++text) {
        narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return narrow;
}

// The members stand in the order SetDelegate takes them. The first two share one type, so swapping
// them would still compile and only show up as wrong tags in the log.
struct Delegates {
    TarvelMediaPlayer::PlaybackStatus play;
    TarvelMediaPlayer::PlaybackStatus device;
    TarvelMediaPlayer::FrameRender frame;
    TarvelMediaPlayer::ErrorStatus error;
};

// Delegates that write "<tag>.<kind>(<arguments>)" into log.
Delegates MakeDelegates(const std::shared_ptr<HostLog>& log, const std::string& tag) {
    // The lambdas capture the log pointer and the tag by value, so they stay usable after this
    // function returns and keep the log alive for as long as a copy of them exists.
    return Delegates{
        [log, tag](LONG channel, LONG status) {
            log->Add(tag + ".play(" + std::to_string(channel) + "," + std::to_string(status) + ")");
        },
        [log, tag](LONG channel, LONG status) {
            log->Add(tag + ".device(" + std::to_string(channel) + "," + std::to_string(status) +
                     ")");
        },
        [log, tag](LONG timeZone, const wchar_t* frame) {
            log->Add(tag + ".frame(" + std::to_string(timeZone) + "," + Narrow(frame) + ")");
        },
        [log, tag](LONG status, const wchar_t* text) {
            log->Add(tag + ".error(" + std::to_string(status) + "," + Narrow(text) + ")");
        },
    };
}

void Register(TarvelMediaPlayer& player, const Delegates& d) {
    player.SetDelegate(d.play, d.device, d.frame, d.error);
}

// The three events the library reports on its own threads.
void DeliverEvents(int vidrex) {
    // The three deliveries share one thread, which fixes their order in the log. Callers read the
    // log straight afterwards and so rely on this call returning only once the deliveries are
    // done.
    fakes::OnOtherThread([vidrex] {
        fakes::DeliverPlayStatus(vidrex, 3, 2);
        fakes::DeliverDevStatus(vidrex, 3, 1);
        fakes::DeliverError(vidrex, 9, "lost");
    });
}

// What DeliverEvents leaves in the log when the play, device and error delegates of one tag are
// registered. The numbers, the text and the order must stay in step with DeliverEvents.
std::vector<std::string> Tagged(const std::string& tag) {
    return {tag + ".play(3,2)", tag + ".device(3,1)", tag + ".error(9,lost)"};
}

using PlayerOperationsTest = PlayerFixture;

TEST_F(PlayerOperationsTest, OperationsForwardToTheSessionWithTheirArguments) {
    TestPlayer& player = MakeLive();
    const HWND window = Build(player);
    ASSERT_NE(window, nullptr);
    // The handle's value differs from run to run; under the alias it is recorded as hwnd, which
    // the SetDisplaySize row can then expect.
    Recorder::Get().Alias(window, "hwnd");
    // Two different non-zero results, so the audio rows show that the library's own return value
    // comes back and that it belongs to the right call. The other two audio rows expect 0.
    Recorder::Get().SetResult("SetAudioSendVolumeLevel", 7);
    Recorder::Get().SetResult("SetAudioRcvMute", 8);

    // One operation with the exact library calls it must add and the value it must return.
    // Operations without a result of interest use the comma operator to yield 0.
    struct Row {
        const char* name;
        std::function<LONG()> operation;
        std::vector<std::string> lines;
        LONG result;
    };
    // In order: the archive call stores the channel that Seek uses.
    const Row rows[] = {
        {"IsNVRConnected",
         [&] { return player.IsNVRConnected() ? LONG{1} : LONG{0}; },
         {"GetConnectStatus()"},
         1},
        {"SetDisplaySize",
         [&] { return player.SetDisplaySize(800, 600), 0; },
         {"SetDisplayWindow(hwnd)", "SetDisplayWidth(800)", "SetDisplayHeight(600)"},
         0},
        {"PlayArchive",
         [&] { return player.PlayArchive(5, L"2024-03-07 13:05:09"), 0; },
         {"PlayControl(4,1,out=0,1,ptr)"},
         0},
        {"Seek",
         [&] { return player.Seek(L"2024-03-08 08:00:00"), 0; },
         {"OpenArchive(5,\"2024-03-08 08:00:00\",out=0,1,ptr)"},
         0},
        {"Play", [&] { return player.Play(), 0; }, {"PlayControl(4,1,out=0,1,ptr)"}, 0},
        {"FastForward",
         [&] { return player.FastForward(4), 0; },
         {"PlayControl(4,4,out=0,1,ptr)"},
         0},
        {"Rewind", [&] { return player.Rewind(2), 0; }, {"PlayControl(5,2,out=0,1,ptr)"}, 0},
        {"NextFrame", [&] { return player.NextFrame(), 0; }, {"PlayControl(6,1,out=0,1,ptr)"}, 0},
        {"PreviousFrame",
         [&] { return player.PreviousFrame(), 0; },
         {"PlayControl(7,1,out=0,1,ptr)"},
         0},
        {"GetPlayStatus", [&] { return player.GetPlayStatus(); }, {}, -1},
        {"SetAudioSendVolume level",
         [&] { return player.SetAudioSendVolume(false, 40); },
         {"SetAudioSendVolumeLevel(40)"},
         7},
        {"SetAudioSendVolume mute",
         [&] { return player.SetAudioSendVolume(true, 0); },
         {"SetAudioSendMute(0)"},
         0},
        {"SetAudioRcvVolume level",
         [&] { return player.SetAudioRcvVolume(false, 30); },
         {"SetAudioRcvVolumeLevel(30)"},
         0},
        {"SetAudioRcvVolume mute",
         [&] { return player.SetAudioRcvVolume(true, 1); },
         {"SetAudioRcvMute(1)"},
         8},
        {"SnapShot",
         [&] { return player.SnapShot(true, L"/tmp/Vor\u00fcbung.jpg"), 0; },
         {"CapturePicture(ptr)"},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the lines added after this point belong to the row: with 20 lines recorded so far,
        // the comparison starts at index 20.
        const std::size_t mark = VidrexLines().size();
        EXPECT_EQ(row.operation(), row.result);
        // VidrexLines returns a new vector on each call, so begin and end below must come from
        // this one copy.
        const std::vector<std::string> lines = VidrexLines();
        EXPECT_CALLS(row.lines,
                     std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(mark),
                                              lines.end()));
    }
    // The SnapShot row sees only the capture, because the save is recorded under the picture
    // object. The u-umlaut is given both as UTF-8 and as a single byte, since the path's bytes
    // depend on the ANSI code page. The rest of the name is a separate literal because its b would
    // be read as another hex digit of the escape.
    EXPECT_CALLS(
        std::vector<std::string>{"SaveJpeg(\"/tmp/Vor" +
                                 test_support::InAnsiPage("\xc3\xbc", "\xfc") + "bung.jpg\")"},
        Recorder::Get().Lines(Kind::Picture, 1));

    // The status is the one the library last reported.
    fakes::OnOtherThread([] { fakes::DeliverPlayStatus(1, 3, 2); });
    // The GetPlayStatus row got -1 without any library call; after the delivered event the same
    // call gives 2.
    EXPECT_EQ(player.GetPlayStatus(), 2);
}

TEST_F(PlayerOperationsTest, WithoutASessionEveryOperationTakesItsDefault) {
    TestPlayer& player = MakeLive();
    ASSERT_NE(Build(player), nullptr);
    // Ends the session but not the control, which the fixture still owns, so the calls below are
    // made on a live object.
    player.Dispose();
    // Taken after Dispose so that the teardown's own calls do not count. It covers the lines of
    // all objects, so a call on a newly made one would show as well.
    const std::size_t mark = Recorder::Get().AllLines().size();

    EXPECT_FALSE(player.IsNVRConnected());
    EXPECT_EQ(player.GetPlayStatus(), -1);
    // With a session these two audio calls returned the library's 7 and 8; without one they give
    // -1.
    EXPECT_EQ(player.SetAudioSendVolume(false, 40), -1);
    EXPECT_EQ(player.SetAudioRcvVolume(true, 1), -1);
    player.SetDisplaySize(800, 600);
    player.PlayArchive(5, L"2024-03-07 13:05:09");
    player.Play();
    player.FastForward(4);
    player.Rewind(2);
    player.NextFrame();
    player.PreviousFrame();
    player.Seek(L"2024-03-08 08:00:00");
    player.SnapShot(false, L"/tmp/x.bmp");
    EXPECT_EQ(Recorder::Get().AllLines().size(), mark) << "nothing reached the library";
}

TEST_F(PlayerOperationsTest, DisplaySizeBeforeTheWindowIsKeptForInitialisation) {
    TestPlayer& player = MakeLive();
    player.SetDisplaySize(1280, 720);
    EXPECT_EQ(Recorder::Get().Count("SetDisplayWidth"), 0);
    ASSERT_NE(Build(player), nullptr);
    // The whole list is compared, so a default width sent before or after the kept 1280 would fail
    // the test too.
    EXPECT_CALLS(std::vector<std::string>{"SetDisplayWidth(1280)"}, LinesOf("SetDisplayWidth"));
    EXPECT_CALLS(std::vector<std::string>{"SetDisplayHeight(720)"}, LinesOf("SetDisplayHeight"));
}

TEST_F(PlayerOperationsTest, TheSessionGetsTheCallbacksRegisteredLastBeforeTheWindow) {
    const auto log = std::make_shared<HostLog>();
    TestPlayer& player = MakeLive();
    Register(player, MakeDelegates(log, "first"));
    Register(player, MakeDelegates(log, "second"));
    ASSERT_NE(Build(player), nullptr);
    DeliverEvents(1);
    // Comparing the full log also proves that the first set received nothing.
    EXPECT_CALLS(Tagged("second"), log->Lines());
}

TEST_F(PlayerOperationsTest, CallbacksRegisteredAfterTheWindowChangeTheFieldsButNotTheSession) {
    const auto log = std::make_shared<HostLog>();
    TestPlayer& player = MakeLive();
    // The control is the only holder of these delegates from here on.
    Register(player, MakeDelegates(log, "early"));
    // The session takes its callbacks during this call. The second registration below replaces
    // only the control's fields, so the session needs its own hold on the early delegates to go on
    // calling them.
    ASSERT_NE(Build(player), nullptr);

    Register(player, MakeDelegates(log, "late"));
    DeliverEvents(1);
    EXPECT_CALLS(Tagged("early"), log->Lines());
    // Calls the control's field directly, without the library, to show which delegate it now
    // holds. Only the last line is checked because the early ones come before it.
    player._PlayStatusPointer(3, 2);
    EXPECT_EQ(log->Lines().back(), "late.play(3,2)") << "the field holds the late callback";
}

TEST_F(PlayerOperationsTest, CallbacksLeftOutReachNobody) {
    const auto log = std::make_shared<HostLog>();
    TestPlayer& player = MakeLive();
    const Delegates d = MakeDelegates(log, "only");
    // Device and error are left null while the library still reports both events, so the null
    // callables must be skipped rather than invoked.
    player.SetDelegate(d.play, nullptr, d.frame, nullptr);
    ASSERT_NE(Build(player), nullptr);
    DeliverEvents(1);
    EXPECT_CALLS(std::vector<std::string>{"only.play(3,2)"}, log->Lines());
}

// The library's texts reach a C++ host's callable widened from the ANSI code
// page, whatever their length and characters.
TEST_F(PlayerOperationsTest, LibraryTextsReachTheCallablesWidened) {
    const std::string longAscii(300, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring wide;
    };
    // The last row puts the accented letter behind 300 plain ones, so the path for long texts must
    // convert by code page too and not merely widen byte by byte.
    const Case cases[] = {
        {"ASCII", "stream lost", L"stream lost"},
        {"beyond ASCII", test_support::InAnsiPage("caf\xc3\xa9 lost", "caf\xe9 lost"),
         L"caf\u00e9 lost"},
        {"longer than the stack's copy", longAscii, std::wstring(300, L'x')},
        {"long and beyond ASCII", longAscii + test_support::InAnsiPage("\xc3\xa9", "\xe9"),
         std::wstring(300, L'x') + L"\u00e9"},
    };
    std::mutex mutex;
    std::vector<std::wstring> received;
    TestPlayer& player = MakeLive();
    player.SetDelegate(nullptr, nullptr, nullptr, [&](std::int32_t, const wchar_t* text) {
        std::lock_guard lock(mutex);
        // Building a std::wstring from a null pointer is undefined, so a null text is stored under
        // a marker that the last check looks for.
        received.emplace_back(text != nullptr ? text : L"(null)");
    });
    ASSERT_NE(Build(player), nullptr);
    for (const Case& c : cases) {
        // One delivery finishes before the next begins, so received[i] belongs to cases[i].
        fakes::OnOtherThread([&] { fakes::DeliverError(1, 9, c.bytes.c_str()); });
    }
    fakes::OnOtherThread([] { fakes::DeliverError(1, 9, nullptr); });
    std::lock_guard lock(mutex);
    // Four cases and the null text make five entries. This must be an ASSERT, because the loop
    // below indexes received by case number.
    ASSERT_EQ(received.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(received[i], cases[i].wide);
    }
    EXPECT_EQ(received.back(), L"(null)");
}

TEST_F(PlayerOperationsTest, TestDeviceProbesWithAFreshSessionThatItReleases) {
    MakeLive();  // a control showing a device already holds object 1
    struct Case {
        LONG connectStatus;
        bool connected;
    };
    // The sign decides: 0 and 5 count as connected, -1 and -2 do not.
    const Case cases[] = {{0, true}, {5, true}, {-1, false}, {-2, false}};
    // Raised after each probe and before its lines are read, so the four probes are looked up as
    // objects 2 to 5.
    int object = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connectStatus);
        Recorder::Get().SetResult("GetConnectStatus", c.connectStatus);
        EXPECT_EQ(TarvelMediaPlayer::TestDevice(7, L"10.1.1.1", 8000, L"user", L"pw"), c.connected);
        ++object;
        const std::vector<std::string> lines = VidrexLines(object);
        // Seven calls up to the status query plus the final delete. The slice and back() below
        // need at least these to exist.
        ASSERT_GE(lines.size(), 8U);
        EXPECT_CALLS(
            (std::vector<std::string>{"SetIPAddress(\"10.1.1.1\")", "SetDeviceType(7)",
                                      "SetPort(8000)", "SetUserName(\"user\")",
                                      "SetPassword(\"pw\")", "Op40(1)", "GetConnectStatus()"}),
            std::vector<std::string>(lines.begin(), lines.begin() + 7));
        // Being the last line, it also shows that the probe does not use its object after
        // releasing it.
        EXPECT_EQ(lines.back(), "DeleteVidrex()");
        EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 1) << "only the control's own is left";
        EXPECT_EQ(Recorder::Get().Live(Kind::Picture), 1);
    }
    // The control was only constructed, never given a window, so its six lines come from
    // construction; a probe that borrowed its session would add to them.
    EXPECT_EQ(Recorder::Get().Lines(Kind::Vidrex, 1).size(), 6U) << "the control's is untouched";
}

}  // namespace
}  // namespace player_test
