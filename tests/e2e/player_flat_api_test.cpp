// The player's flat interface of the real module against the simulated
// recorder: what a C or .NET host sees through handles, UTF-16 texts and
// plain callbacks.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/mediacontrol_player.h"
#include "platform/win32/win32.h"
#include "sim_environment.h"

namespace e2e {
namespace {

// Makes one UTF-16 unit of each char, which is right for ASCII only. The byte 0xC3 would become
// 0xFFC3 where char is signed, not part of a letter. Names with other characters are therefore
// written as u"" literals.
std::u16string Utf16(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// What the plain callbacks delivered; they have no context of their own, so
// one recorder serves the test that runs.
struct FlatEvents {
    // Guards the lists and insideFrame. frameRunning is atomic instead, because OnFrame sets it
    // outside the lock.
    std::mutex mutex;
    std::vector<int32_t> playStatuses;
    std::vector<std::u16string> frameTimes;
    std::vector<std::thread::id> threads;
    std::vector<int32_t> errors;
    // Run once inside the next frame-time callback, on its thread.
    std::function<void()> insideFrame;
    // True from the entry of OnFrame until its end, including the time insideFrame runs. A test
    // whose locals are used by that function waits for false before it returns.
    std::atomic<bool> frameRunning{false};

    // One object for the whole process, made on first use. It outlives each test, so whatever one
    // test leaves in it must be cleared for the next; the fixture's constructor does so through
    // Reset.
    static FlatEvents& Current() {
        static FlatEvents events;
        return events;
    }
    // Leaves frameRunning alone, since OnFrame sets it back itself.
    void Reset() {
        std::lock_guard lock(mutex);
        playStatuses.clear();
        frameTimes.clear();
        threads.clear();
        errors.clear();
        insideFrame = nullptr;
    }
    size_t FrameCount() {
        std::lock_guard lock(mutex);
        return frameTimes.size();
    }
    // Gives -1 while no status has come, so a wait for kPlaying can start before the first
    // callback.
    int32_t LastPlayStatus() {
        std::lock_guard lock(mutex);
        return playStatuses.empty() ? -1 : playStatuses.back();
    }
};

void MEDIACONTROL_CALLBACK OnPlayStatus(int32_t /*channel*/, int32_t status) {
    FlatEvents& events = FlatEvents::Current();
    std::lock_guard lock(events.mutex);
    events.playStatuses.push_back(status);
    events.threads.push_back(std::this_thread::get_id());
}

void MEDIACONTROL_CALLBACK OnFrame(int32_t /*timeZone*/, const char16_t* frameTime) {
    FlatEvents& events = FlatEvents::Current();
    events.frameRunning = true;
    // Filled under the lock but called after it is released. The mutex is not recursive, so an
    // action that led to another recorded event on this thread would otherwise block on it.
    std::function<void()> inside;
    {
        std::lock_guard lock(events.mutex);
        events.frameTimes.emplace_back(frameTime != nullptr ? frameTime : u"(null)");
        events.threads.push_back(std::this_thread::get_id());
        // The swap takes the function out and leaves an empty one behind, which is what makes it
        // run once and not again on the next frame.
        inside.swap(events.insideFrame);
    }
    if (inside) {
        inside();
    }
    events.frameRunning = false;
}

void MEDIACONTROL_CALLBACK OnError(int32_t error, const char16_t* /*description*/) {
    FlatEvents& events = FlatEvents::Current();
    std::lock_guard lock(events.mutex);
    events.errors.push_back(error);
}

class PlayerFlatApiE2E : public ::testing::Test {
  protected:
    // Clears what the previous test recorded before the test body creates a player.
    PlayerFlatApiE2E() { FlatEvents::Current().Reset(); }

    // Creates a live player without delegates or a window; each test adds the ones it needs. The
    // null text is the start time, and the 1 after it asks for live play.
    MediaPlayerHandle CreateLive(const std::string& password) {
        const SimDevice& device = environment_.Device();
        return MediaPlayerCreate(device.type, Utf16(device.address).c_str(), device.port,
                                 Utf16(device.userName).c_str(), Utf16(password).c_str(),
                                 device.channel, nullptr, 1, 0);
    }

    SimEnvironment environment_;
    HostWindow host_{320, 180};
};

TEST_F(PlayerFlatApiE2E, PlaysLiveAndReportsThroughPlainCallbacksWithUtf16Texts) {
    const MediaPlayerHandle player = CreateLive(environment_.Device().password);
    ASSERT_NE(player, 0u);
    // The device status callback is left null, which the interface must accept. The order is play
    // status, device status, frame time, error.
    ASSERT_EQ(MediaPlayerSetDelegate(player, OnPlayStatus, nullptr, OnFrame, OnError),
              MEDIAPLAYER_OK);
    const MediaPlayerWindow window = MediaPlayerBuildWindow(player, host_.Handle());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(static_cast<HWND>(window)), host_.Handle());

    FlatEvents& events = FlatEvents::Current();
    ASSERT_TRUE(hostkit::WaitUntil([&] { return events.LastPlayStatus() == vidrexsdk::kPlaying; }));
    EXPECT_EQ(MediaPlayerGetPlayStatus(player), vidrexsdk::kPlaying);
    EXPECT_EQ(MediaPlayerIsNVRConnected(player), 1);
    ASSERT_TRUE(hostkit::WaitUntil([&] { return events.FrameCount() > 0; }));
    {
        // The lists are read in place, so the lock is held for this block. It must end before
        // FrameCount is called below, which takes the same mutex and would block on it.
        std::lock_guard lock(events.mutex);
        const std::u16string& frame = events.frameTimes.front();
        // Narrows each unit to a char, which keeps the text intact because a frame time consists
        // of ASCII characters.
        const std::string ascii(frame.begin(), frame.end());
        EXPECT_GE(SecondsOf(ascii), 0) << ascii;
        for (const std::thread::id id : events.threads) {
            EXPECT_NE(id, std::this_thread::get_id()) << "a callback came on the host's thread";
        }
        EXPECT_TRUE(events.errors.empty());
    }

    EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);
    EXPECT_FALSE(IsWindow(static_cast<HWND>(window)));
    // Counted after the release has returned, so frames delivered while it ran are allowed. The
    // sleep then gives a late callback more than a second to show itself.
    const size_t framesAtRelease = events.FrameCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(events.FrameCount(), framesAtRelease) << "a frame time came after the release";
    EXPECT_EQ(environment_.Log().WithMessage(L"Dispose finished!").size(), 1u);
}

TEST_F(PlayerFlatApiE2E, RefusesNullUnknownAndReleasedHandles) {
    const MediaPlayerHandle released = CreateLive(environment_.Device().password);
    ASSERT_NE(released, 0u);
    ASSERT_EQ(MediaPlayerRelease(released), MEDIAPLAYER_OK);
    // Created after the release, when the old value could be handed out again. If it were, a host
    // still holding the old handle would reach a player that is not its own.
    const MediaPlayerHandle live = CreateLive(environment_.Device().password);
    ASSERT_NE(live, released) << "a released handle was given out again";

    // The three kinds of bad handle are zero, one that was valid once and one that was not given
    // out here. Each function must refuse all of them.
    for (const MediaPlayerHandle handle : {MediaPlayerHandle{0}, released, live + 1000}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(MediaPlayerSetDelegate(handle, OnPlayStatus, OnPlayStatus, OnFrame, OnError),
                  MEDIAPLAYER_INVALID_HANDLE);
        EXPECT_EQ(MediaPlayerBuildWindow(handle, host_.Handle()), nullptr);
        EXPECT_EQ(MediaPlayerDestroyWindow(handle, host_.Handle()), MEDIAPLAYER_INVALID_HANDLE);
        EXPECT_EQ(MediaPlayerSetDisplaySize(handle, 1, 1), MEDIAPLAYER_INVALID_HANDLE);
        EXPECT_EQ(MediaPlayerPlayArchive(handle, 1, u"2024-03-07 12:00:00"),
                  MEDIAPLAYER_INVALID_HANDLE);
        EXPECT_EQ(MediaPlayerPlay(handle), MEDIAPLAYER_INVALID_HANDLE);
        EXPECT_EQ(MediaPlayerFastForward(handle, 2), MEDIAPLAYER_INVALID_HANDLE);
        EXPECT_EQ(MediaPlayerRewind(handle, 2), MEDIAPLAYER_INVALID_HANDLE);
        EXPECT_EQ(MediaPlayerNextFrame(handle), MEDIAPLAYER_INVALID_HANDLE);
        EXPECT_EQ(MediaPlayerPreviousFrame(handle), MEDIAPLAYER_INVALID_HANDLE);
        EXPECT_EQ(MediaPlayerSeek(handle, u"2024-03-07 12:00:00"), MEDIAPLAYER_INVALID_HANDLE);
        EXPECT_EQ(MediaPlayerSnapShot(handle, 1, u"x.jpg"), MEDIAPLAYER_INVALID_HANDLE);
        // Functions that return a value have no room for the error code, so they answer with a
        // value of their own: -1 for a status or volume, 0 for the connection and a null window
        // above.
        EXPECT_EQ(MediaPlayerGetPlayStatus(handle), -1);
        EXPECT_EQ(MediaPlayerIsNVRConnected(handle), 0);
        EXPECT_EQ(MediaPlayerSetAudioSendVolume(handle, 0, 5), -1);
        EXPECT_EQ(MediaPlayerSetAudioRcvVolume(handle, 0, 5), -1);
        EXPECT_EQ(MediaPlayerDispose(handle), MEDIAPLAYER_INVALID_HANDLE);
        // For the released handle this is a second release, which must be refused like the rest.
        EXPECT_EQ(MediaPlayerRelease(handle), MEDIAPLAYER_INVALID_HANDLE);
    }
    // The live player is untouched by all of that.
    EXPECT_EQ(MediaPlayerIsNVRConnected(live), 1);
    EXPECT_EQ(MediaPlayerRelease(live), MEDIAPLAYER_OK);
}

TEST_F(PlayerFlatApiE2E, SnapshotPathKeepsCharactersBeyondAscii) {
    const MediaPlayerHandle player = CreateLive(environment_.Device().password);
    ASSERT_EQ(MediaPlayerSetDelegate(player, OnPlayStatus, nullptr, nullptr, nullptr),
              MEDIAPLAYER_OK);
    const MediaPlayerWindow window = MediaPlayerBuildWindow(player, host_.Handle());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(MoveWindow(static_cast<HWND>(window), 0, 0, 320, 180, TRUE));
    ASSERT_TRUE(hostkit::WaitUntil(
        [] { return FlatEvents::Current().LastPlayStatus() == vidrexsdk::kPlaying; }));

    // The path reaches the library in the ANSI code page. With UTF-8 that
    // keeps everything ("café-😀.jpg": a two-byte letter and a surrogate
    // pair); 1252 (Windows, Wine) has the letter but no emoji.
#if defined(_WIN32)
    const std::u16string name = u"caf\u00e9.jpg";
    const std::filesystem::path expected =
        environment_.File("") / std::filesystem::path(L"caf\u00e9.jpg");
#else
    const std::u16string name = u"caf\u00e9-\U0001F600.jpg";
    // The same name in UTF-8 bytes: c3 a9 is the letter and f0 9f 98 80 the emoji. A hex escape
    // takes in every hex digit that follows, so it matters that the characters after a9 and 80 are
    // a hyphen and a dot.
    const std::filesystem::path expected =
        environment_.File(std::string("caf\xc3\xa9-\xf0\x9f\x98\x80.jpg"));
#endif
    // The parts are joined as plain text, so the directory must end in a separator and contain
    // only ASCII, which is all Utf16 can convert.
    const std::u16string path = Utf16(environment_.File("").string()) + name;
    EXPECT_EQ(MediaPlayerSnapShot(player, 1, path.c_str()), MEDIAPLAYER_OK);
    // The file is waited for, so the test does not rely on it being complete when the call
    // returns.
    EXPECT_TRUE(hostkit::WaitUntil([&] { return std::filesystem::exists(expected); }))
        << "no snapshot at " << expected;
    EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);
}

TEST_F(PlayerFlatApiE2E, DestroyWindowClosesTheSessionAndDestroysOnlyTheOwnWindow) {
    // Two players share one host window, so that one can be given the other's window and the
    // effect on each be told apart.
    const MediaPlayerHandle other = CreateLive(environment_.Device().password);
    const MediaPlayerWindow otherWindow = MediaPlayerBuildWindow(other, host_.Handle());
    ASSERT_NE(otherWindow, nullptr);
    const MediaPlayerHandle player = CreateLive(environment_.Device().password);
    const MediaPlayerWindow window = MediaPlayerBuildWindow(player, host_.Handle());
    ASSERT_NE(window, nullptr);

    // Not its window: the session goes, the window given stays.
    EXPECT_EQ(MediaPlayerDestroyWindow(player, otherWindow), MEDIAPLAYER_OK);
    EXPECT_TRUE(IsWindow(static_cast<HWND>(otherWindow)));
    EXPECT_TRUE(IsWindow(static_cast<HWND>(window)));
    // The session of the player named by the handle is closed although the window was not its own,
    // while the other player's session goes on.
    EXPECT_EQ(MediaPlayerIsNVRConnected(player), 0) << "the session is still open";
    EXPECT_EQ(MediaPlayerIsNVRConnected(other), 1);

    // Its own window: destroyed.
    EXPECT_EQ(MediaPlayerDestroyWindow(other, otherWindow), MEDIAPLAYER_OK);
    EXPECT_FALSE(IsWindow(static_cast<HWND>(otherWindow)));
    EXPECT_EQ(MediaPlayerIsNVRConnected(other), 0);

    // Release disposes, which destroys the window the first teardown left.
    EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);
    EXPECT_FALSE(IsWindow(static_cast<HWND>(window)));
    EXPECT_EQ(MediaPlayerRelease(other), MEDIAPLAYER_OK);
}

TEST_F(PlayerFlatApiE2E, ReleaseFromInsideTheFrameTimeCallback) {
    const MediaPlayerHandle player = CreateLive(environment_.Device().password);
    // Only frame times are delivered, so OnFrame is the one callback that can run in this test.
    ASSERT_EQ(MediaPlayerSetDelegate(player, nullptr, nullptr, OnFrame, nullptr), MEDIAPLAYER_OK);
    ASSERT_NE(MediaPlayerBuildWindow(player, host_.Handle()), nullptr);

    // The 1 means that the release has not run yet, so it must differ from the codes
    // MediaPlayerRelease can return here.
    std::atomic<int32_t> result{1};
    {
        // Frames may already be arriving, and OnFrame swaps this function out on its own thread,
        // so it is set under the lock. It refers to result and player by reference, which ties it
        // to this scope.
        std::lock_guard lock(FlatEvents::Current().mutex);
        FlatEvents::Current().insideFrame = [&] { result = MediaPlayerRelease(player); };
    }
    // The result is stored while OnFrame is still running. Waiting for frameRunning as well makes
    // sure the callback is through with the locals before the test ends.
    ASSERT_TRUE(hostkit::WaitUntil(
        [&] { return result.load() != 1 && !FlatEvents::Current().frameRunning; }));
    EXPECT_EQ(result.load(), MEDIAPLAYER_OK);
    // -1 is the answer for an unknown handle, so the release made inside the callback has taken
    // the handle out of use.
    EXPECT_EQ(MediaPlayerGetPlayStatus(player), -1);
    EXPECT_EQ(environment_.Log().WithMessage(L"Dispose finished!").size(), 1u);
}

TEST_F(PlayerFlatApiE2E, TestDeviceTellsTheRightPasswordFromAWrongOne) {
    const SimDevice& device = environment_.Device();
    const auto probe = [&](const std::string& password) {
        return MediaPlayerTestDevice(device.type, Utf16(device.address).c_str(), device.port,
                                     Utf16(device.userName).c_str(), Utf16(password).c_str());
    };
    EXPECT_EQ(probe(device.password), 1);
    EXPECT_EQ(probe(device.password + "x"), 0);
    // Null texts must give 0, the same answer as a refused login.
    EXPECT_EQ(MediaPlayerTestDevice(device.type, nullptr, device.port, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace e2e
