// The player's flat interface of the real module against the simulated
// recorder: what a C or .NET host sees through handles, result codes,
// UTF-16 texts and callbacks that carry the host's context.
#include <mediacontrol/mediacontrol_player.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "context_host.h"
#include "platform/win32/win32.h"
#include "sim_environment.h"
#include "support/message_pump.h"

namespace e2e {
namespace {

// Widens one byte to one UTF-16 unit, so it holds for ASCII alone: a two-byte UTF-8 letter would
// become two wrong units.
std::u16string Utf16(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// Null gives empty text, so a caller that checks for empty covers both a missing and an empty
// text. Units beyond ASCII would be cut to one byte.
std::string Ascii(const char16_t* text) {
    std::string ascii;
    for (; text != nullptr && *text != u'\0'; ++text) {
        ascii.push_back(static_cast<char>(*text));
    }
    return ascii;
}

// What one player's callbacks delivered; the player's context.
struct FlatEvents {
    // Guards the vectors and insideFrame. The flag below is atomic instead, because a test reads
    // it without taking this lock.
    std::mutex mutex;
    std::vector<int32_t> playStatuses;
    std::vector<std::u16string> frameTimes;
    std::vector<std::thread::id> threads;
    std::vector<int32_t> errors;
    // Run once inside the next frame-time callback, on its thread.
    std::function<void()> insideFrame;
    // True from the start of OnFrame to its end, including the time spent in insideFrame. A test
    // waits on it to know that the callback has finished with this object.
    std::atomic<bool> frameRunning{false};

    // The context is the pointer given to MediaPlayerSetDelegate, handed back unchanged. It must
    // point to a FlatEvents that outlives the player's callbacks.
    static FlatEvents& Of(void* context) { return *static_cast<FlatEvents*>(context); }
    size_t FrameCount() {
        std::lock_guard lock(mutex);
        return frameTimes.size();
    }
    int32_t LastPlayStatus() {
        std::lock_guard lock(mutex);
        // -1 stands for no status yet, so a test can poll this from the start.
        return playStatuses.empty() ? -1 : playStatuses.back();
    }
};

void MEDIACONTROL_CALLBACK OnPlayStatus(void* context, int32_t /*channel*/, int32_t status) {
    FlatEvents& events = FlatEvents::Of(context);
    std::lock_guard lock(events.mutex);
    events.playStatuses.push_back(status);
    events.threads.push_back(std::this_thread::get_id());
}

void MEDIACONTROL_CALLBACK OnFrame(void* context, int32_t /*timeZone*/, const char16_t* frameTime) {
    FlatEvents& events = FlatEvents::Of(context);
    events.frameRunning = true;
    std::function<void()> inside;
    {
        std::lock_guard lock(events.mutex);
        // A null text is recorded under a mark of its own, so it still counts as a frame time and
        // shows up when the test reads the text as a time.
        events.frameTimes.emplace_back(frameTime != nullptr ? frameTime : u"(null)");
        events.threads.push_back(std::this_thread::get_id());
        // Swapping with an empty function takes the hook out, so it runs once even though more
        // frame times follow.
        inside.swap(events.insideFrame);
    }
    // Runs after the lock is gone. The mutex is not recursive, so a hook that led to another
    // callback into this object, or that read its counts, would otherwise block on its own thread.
    if (inside) {
        inside();
    }
    events.frameRunning = false;
}

void MEDIACONTROL_CALLBACK OnError(void* context, int32_t error, const char16_t* /*description*/) {
    FlatEvents& events = FlatEvents::Of(context);
    std::lock_guard lock(events.mutex);
    events.errors.push_back(error);
}

// The slots are play status, device status, frame time and error, in that order. The second stays
// null in each set used here, and a null slot is accepted.
constexpr MediaPlayerCallbacks kAll{OnPlayStatus, nullptr, OnFrame, OnError};

class PlayerFlatApiE2E : public ::testing::Test {
  protected:
    // A channel below 0 stands for the device's own. The checks are EXPECT and not ASSERT because
    // ASSERT cannot be used in a function that returns a value; after a failure the caller goes on
    // with whatever handle came back. The caller has to release the handle.
    MediaPlayerHandle CreateLive(const std::string& password, int32_t channel = -1) {
        const SimDevice& device = environment_.Device();
        MediaPlayerHandle player = 0;
        EXPECT_EQ(MediaPlayerCreate(device.type, Utf16(device.address).c_str(), device.port,
                                    Utf16(device.userName).c_str(), Utf16(password).c_str(),
                                    channel < 0 ? device.channel : channel, nullptr, 1, 0, &player),
                  MEDIAPLAYER_OK);
        EXPECT_NE(player, 0U);
        return player;
    }
    // Returns null when the build failed and wrote nothing, so callers that need the window assert
    // on it themselves.
    MediaPlayerWindow Build(MediaPlayerHandle player) {
        MediaPlayerWindow window = nullptr;
        EXPECT_EQ(MediaPlayerBuildWindow(player, host_.Handle(), &window), MEDIAPLAYER_OK);
        return window;
    }
    static int32_t PlayStatus(MediaPlayerHandle player) {
        // Starts at a value the tests do not expect as an answer, so a call that returned OK
        // without writing would be noticed. The same 7 serves this purpose in the tests below.
        int32_t status = 7;
        EXPECT_EQ(MediaPlayerGetPlayStatus(player, &status), MEDIAPLAYER_OK);
        return status;
    }

    // These members are destroyed in reverse order, events_ first. A test therefore has to release
    // its players before its body ends, or a late callback would write to events that are gone.
    SimEnvironment environment_;
    HostWindow host_{320, 180};
    FlatEvents events_;
};

TEST_F(PlayerFlatApiE2E, PlaysLiveAndReportsThroughTheContextsCallbacksWithUtf16Texts) {
    const MediaPlayerHandle player = CreateLive(environment_.Device().password);
    // Set before the window is built, so the first statuses already reach events_.
    ASSERT_EQ(MediaPlayerSetDelegate(player, &kAll, &events_), MEDIAPLAYER_OK);
    const MediaPlayerWindow window = Build(player);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(static_cast<HWND>(window)), host_.Handle());

    ASSERT_TRUE(
        hostkit::WaitUntil([&] { return events_.LastPlayStatus() == vidrexsdk::kPlaying; }));
    EXPECT_EQ(PlayStatus(player), vidrexsdk::kPlaying);
    // Neither 0 nor 1, so the 1 expected below must have been written by the call.
    int32_t connected = -5;
    EXPECT_EQ(MediaPlayerIsNVRConnected(player, &connected), MEDIAPLAYER_OK);
    EXPECT_EQ(connected, 1);
    ASSERT_TRUE(hostkit::WaitUntil([&] { return events_.FrameCount() > 0; }));
    {
        // The player is still running here, so the lock is held for as long as the reference into
        // the list is used.
        std::lock_guard lock(events_.mutex);
        const std::u16string& frame = events_.frameTimes.front();
        EXPECT_GE(SecondsOf(std::string(frame.begin(), frame.end())), 0);
        for (const std::thread::id id : events_.threads) {
            EXPECT_NE(id, std::this_thread::get_id()) << "a callback came on the host's thread";
        }
        EXPECT_TRUE(events_.errors.empty());
    }

    // There is no MediaPlayerDispose before this on purpose to check: the release alone has to end
    // the session and destroy the window.
    EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);
    EXPECT_FALSE(IsWindow(static_cast<HWND>(window)));
    // Read after the release has returned, so that each later frame time shows as a difference.
    const size_t framesAtRelease = events_.FrameCount();
    // Gives a timer or callback that survived the release the time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(events_.FrameCount(), framesAtRelease) << "a frame time came after the release";
    EXPECT_EQ(environment_.Log().WithMessage(L"Dispose finished!").size(), 1U);
}

// Three players of one C host, each with its own context: every callback
// reaches the context of the player it is about, and no other.
TEST_F(PlayerFlatApiE2E, ACHostTellsEveryCallbackApartByItsContext) {
    const SimDevice& device = environment_.Device();
    // Named strings instead of temporaries, because ContextHostDevice holds bare pointers. They
    // stay alive until the end of the test, after ContextHostStop.
    const std::u16string address = Utf16(device.address);
    const std::u16string user = Utf16(device.userName);
    const std::u16string password = Utf16(device.password);
    // Ten minutes into the recording: one that starts at 12:00:00 gives 12:10:00.
    const std::string start = TimeText(SecondsOf(device.recordingStart) + 600);
    const std::u16string archiveStart = Utf16(start);
    // The date takes 10 characters, the space 1, the hour 2 and the colon 1, which makes 14:
    // "2024-03-07 12:10:00" becomes "2024-03-07 12:".
    const std::u16string archivePrefix = Utf16(start.substr(0, 14));  // "YYYY-MM-DD HH:"
    // The 9 is missingChannel, which the third player asks for; the device must not have a channel
    // of that number.
    const ContextHostDevice described{
        device.type,          address.c_str(), device.port, user.c_str(),
        password.c_str(),     device.channel,  9,           archiveStart.c_str(),
        archivePrefix.c_str()};
    // Starts as a failure, so the message below still names an error should the start return null
    // without setting it.
    MediaPlayerResult started = MEDIAPLAYER_ERROR_FAILED;
    ContextHost* const host = ContextHostStart(host_.Handle(), &described, &started);
    ASSERT_NE(host, nullptr) << Ascii(MediaPlayerResultText(started));

    const auto count = [host](int player, int kind) {
        return ContextHostCount(host, player, kind);
    };
    // All three conditions must hold at the same moment of polling, so the players are seen
    // working side by side and not one after the other.
    EXPECT_TRUE(hostkit::WaitUntil([&] {
        return count(kContextLive, kContextFrame) >= 2 &&
               count(kContextArchive, kContextFrame) >= 2 &&
               count(kContextNoChannel, kContextError) >= 1;
    }));
    EXPECT_EQ(ContextHostLast(host, kContextLive, kContextPlay), vidrexsdk::kPlaying);
    EXPECT_EQ(ContextHostLast(host, kContextArchive, kContextPlay), vidrexsdk::kPlaying);
    EXPECT_EQ(ContextHostLast(host, kContextNoChannel, kContextError), vidrexsdk::kUnknownChannel);
    EXPECT_EQ(count(kContextLive, kContextError), 0);
    EXPECT_EQ(count(kContextArchive, kContextError), 0);
    EXPECT_EQ(count(kContextNoChannel, kContextFrame), 0) << "a player that never played";
    // Has to be read before ContextHostStop, which frees the host and its counts with it.
    EXPECT_EQ(ContextHostStrays(host), 0)
        << "a callback came with no player's context or another player's values";
    EXPECT_EQ(ContextHostStop(host), MEDIAPLAYER_OK);
}

TEST_F(PlayerFlatApiE2E, RefusesNullUnknownAndReleasedHandles) {
    const MediaPlayerHandle released = CreateLive(environment_.Device().password);
    ASSERT_EQ(MediaPlayerRelease(released), MEDIAPLAYER_OK);
    const MediaPlayerHandle live = CreateLive(environment_.Device().password);
    // Handles are not reused, so an old one still held by a host cannot reach a player made later.
    ASSERT_NE(live, released) << "a released handle was given out again";

    constexpr int32_t kUntouched = 12345;
    // Three kinds of bad handle: the null one, one that was valid once, and one that was not given
    // out.
    for (const MediaPlayerHandle handle : {MediaPlayerHandle{0}, released, live + 1000}) {
        SCOPED_TRACE(handle);
        int32_t value = kUntouched;
        MediaPlayerWindow window = host_.Handle();
        // A braced list is evaluated from left to right, so the calls run in the order written, on
        // one handle after the other.
        const MediaPlayerResult results[] = {
            MediaPlayerSetDelegate(handle, &kAll, &events_),
            MediaPlayerBuildWindow(handle, host_.Handle(), &window),
            MediaPlayerDestroyWindow(handle, host_.Handle()),
            MediaPlayerSetDisplaySize(handle, 1, 1),
            MediaPlayerPlayArchive(handle, 1, u"2024-03-07 12:00:00"),
            MediaPlayerPlay(handle),
            MediaPlayerFastForward(handle, 2),
            MediaPlayerRewind(handle, 2),
            MediaPlayerNextFrame(handle),
            MediaPlayerPreviousFrame(handle),
            MediaPlayerSeek(handle, u"2024-03-07 12:00:00"),
            MediaPlayerSnapShot(handle, 1, u"x.jpg", &value),
            MediaPlayerGetPlayStatus(handle, &value),
            MediaPlayerIsNVRConnected(handle, &value),
            MediaPlayerSetAudioSendVolume(handle, 0, 5, &value),
            MediaPlayerSetAudioRcvVolume(handle, 0, 5, &value),
            MediaPlayerDispose(handle),
            MediaPlayerRelease(handle),
        };
        for (std::size_t i = 0; i < std::size(results); ++i) {
            // The index counts from 0 in the list above: call 11, for example, is
            // MediaPlayerSnapShot.
            EXPECT_EQ(results[i], MEDIAPLAYER_ERROR_INVALID_HANDLE) << "call " << i;
        }
        EXPECT_EQ(value, kUntouched) << "a refused call wrote its out-parameter";
        EXPECT_EQ(window, host_.Handle());
    }
    // The live player is untouched by all of that.
    int32_t connected = 0;
    // No window was built for this player, so the connection it reports belongs to its creation
    // and not to playing.
    EXPECT_EQ(MediaPlayerIsNVRConnected(live, &connected), MEDIAPLAYER_OK);
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(MediaPlayerRelease(live), MEDIAPLAYER_OK);
}

// A value is never an error code: each call of a closed session says so
// and still gives the control's value; arguments are refused before any
// player is touched.
TEST_F(PlayerFlatApiE2E, ResultCodesStayApartFromValues) {
    const MediaPlayerHandle player = CreateLive(environment_.Device().password);
    int32_t status = 7;
    // The same -1 comes twice in this test: here with MEDIAPLAYER_OK, as nothing plays yet, and
    // after the dispose with MEDIAPLAYER_ERROR_CLOSED. Just the result code tells the two apart.
    EXPECT_EQ(MediaPlayerGetPlayStatus(player, &status), MEDIAPLAYER_OK);
    EXPECT_EQ(status, -1) << "no play status before the window is built";
    EXPECT_EQ(MediaPlayerGetPlayStatus(player, nullptr), MEDIAPLAYER_ERROR_INVALID_ARGUMENT);
    MediaPlayerWindow window = nullptr;
    // The refusal must come before anything is built; otherwise the next call would answer
    // MEDIAPLAYER_ERROR_ALREADY_BUILT instead of OK.
    EXPECT_EQ(MediaPlayerBuildWindow(player, host_.Handle(), nullptr),
              MEDIAPLAYER_ERROR_INVALID_ARGUMENT);
    ASSERT_EQ(MediaPlayerBuildWindow(player, host_.Handle(), &window), MEDIAPLAYER_OK);
    MediaPlayerWindow again = nullptr;
    // A second build is refused but still hands back the first window, so the host can go on using
    // it.
    EXPECT_EQ(MediaPlayerBuildWindow(player, host_.Handle(), &again),
              MEDIAPLAYER_ERROR_ALREADY_BUILT);
    EXPECT_EQ(again, window);

    // Dispose ends the session, not the handle: the calls below answer closed and not invalid
    // handle until the release.
    ASSERT_EQ(MediaPlayerDispose(player), MEDIAPLAYER_OK);
    EXPECT_FALSE(IsWindow(static_cast<HWND>(window)));
    int32_t value = 7;
    EXPECT_EQ(MediaPlayerGetPlayStatus(player, &value), MEDIAPLAYER_ERROR_CLOSED);
    EXPECT_EQ(value, -1);
    value = 7;
    // The value of a closed session depends on the call: 0 for the connection, -1 for the play
    // status and the volume.
    EXPECT_EQ(MediaPlayerIsNVRConnected(player, &value), MEDIAPLAYER_ERROR_CLOSED);
    EXPECT_EQ(value, 0);
    value = 7;
    EXPECT_EQ(MediaPlayerSetAudioRcvVolume(player, 0, 5, &value), MEDIAPLAYER_ERROR_CLOSED);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(MediaPlayerPlay(player), MEDIAPLAYER_ERROR_CLOSED);
    EXPECT_EQ(MediaPlayerSeek(player, u"2024-03-07 12:00:00"), MEDIAPLAYER_ERROR_CLOSED);
    // The player remembers that it had a window even after that window is gone, and this answer
    // takes precedence over the closed one. A new window needs a new player.
    EXPECT_EQ(MediaPlayerBuildWindow(player, host_.Handle(), &window),
              MEDIAPLAYER_ERROR_ALREADY_BUILT);
    EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);

    // Every code has a text of its own.
    std::vector<std::string> texts;
    // The codes run downwards from MEDIAPLAYER_OK to MEDIAPLAYER_ERROR_FAILED without a gap. A
    // code added below the last one would not be visited.
    for (MediaPlayerResult code = MEDIAPLAYER_OK; code >= MEDIAPLAYER_ERROR_FAILED; --code) {
        const std::string text = Ascii(MediaPlayerResultText(code));
        EXPECT_FALSE(text.empty()) << code;
        // Looks among the texts of the earlier codes, before this one's own is added.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 0) << code << ": " << text;
        texts.push_back(text);
    }
    // A code outside the range still gets a text, so a host can print whatever it was given.
    EXPECT_FALSE(Ascii(MediaPlayerResultText(-1000)).empty());
    uint32_t version = 0;
    EXPECT_EQ(MediaPlayerGetApiVersion(&version), MEDIAPLAYER_OK);
    // Pins the version, so a change of it in the interface has to be made here as well.
    EXPECT_EQ(version, MEDIAPLAYER_MAKE_VERSION(0, 2));
}

TEST_F(PlayerFlatApiE2E, TextsLongerThanTheirFieldsAreRefusedWithTheirOwnCode) {
    const SimDevice& device = environment_.Device();
    // Exactly at the limit, and the next one is a single byte over it, so the two together fix
    // where the refusal begins.
    const std::u16string fits(MEDIAPLAYER_MAX_DEVICE_TEXT_BYTES, u'a');
    const std::u16string tooLong(MEDIAPLAYER_MAX_DEVICE_TEXT_BYTES + 1, u'a');
    // Two bytes each in UTF-8: 15 of them do not fit 29 bytes.
    const std::u16string wideTooLong(15, u'\u00e9');
    const std::u16string address = Utf16(device.address);
    struct Case {
        const char* name;
        std::u16string address;
        std::u16string user;
        std::u16string password;
        // Expected of both MediaPlayerCreate and MediaPlayerTestDevice, which must apply the same
        // limits.
        MediaPlayerResult expected;
    };
    // Each refused case spoils a single text, so each field's check is tried alone. The last one
    // has 15 characters but 30 bytes in UTF-8, so it is refused only if the length is taken after
    // conversion. It is left out on Windows, where a code page such as 1252 holds that letter in
    // one byte and the text would fit.
    const Case cases[] = {
        {"all fit", address, fits, fits, MEDIAPLAYER_OK},
        {"address", tooLong, fits, fits, MEDIAPLAYER_ERROR_TEXT_TOO_LONG},
        {"user name", address, tooLong, fits, MEDIAPLAYER_ERROR_TEXT_TOO_LONG},
        {"password", address, fits, tooLong, MEDIAPLAYER_ERROR_TEXT_TOO_LONG},
#if !defined(_WIN32)
        {"password in bytes of CP_ACP", address, fits, wideTooLong,
         MEDIAPLAYER_ERROR_TEXT_TOO_LONG},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaPlayerHandle player = 0;
        EXPECT_EQ(MediaPlayerCreate(device.type, c.address.c_str(), device.port, c.user.c_str(),
                                    c.password.c_str(), device.channel, nullptr, 1, 0, &player),
                  c.expected);
        int32_t connected = 7;
        EXPECT_EQ(MediaPlayerTestDevice(device.type, c.address.c_str(), device.port, c.user.c_str(),
                                        c.password.c_str(), &connected),
                  c.expected);
        if (c.expected == MEDIAPLAYER_OK) {
            // The texts fit but are not the device's, and both calls still return OK: a refused
            // login is a value, not an error of the call.
            EXPECT_EQ(connected, 0) << "a wrong password";
            EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);
        } else {
            // A refused create leaves no handle, so there is nothing to release here; the refused
            // device test has not written its out-parameter.
            EXPECT_EQ(player, 0U);
            EXPECT_EQ(connected, 7);
        }
    }

    const MediaPlayerHandle player = CreateLive(device.password);
    const std::u16string longPath(MEDIAPLAYER_MAX_PATH_BYTES + 1, u'p');
    int32_t libraryResult = 7;
    // The length is checked ahead of the library, which is why libraryResult keeps its 7.
    EXPECT_EQ(MediaPlayerSnapShot(player, 1, longPath.c_str(), &libraryResult),
              MEDIAPLAYER_ERROR_TEXT_TOO_LONG);
    EXPECT_EQ(libraryResult, 7);
    // This path fits, so the call gets past the length check and, unlike the one above, writes
    // libraryResult.
    EXPECT_EQ(MediaPlayerSnapShot(player, 1, u"x.jpg", &libraryResult), MEDIAPLAYER_ERROR_LIBRARY)
        << "no stream open";
    EXPECT_EQ(libraryResult, -1);
    EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);
}

TEST_F(PlayerFlatApiE2E, SnapshotPathKeepsCharactersBeyondAscii) {
    const MediaPlayerHandle player = CreateLive(environment_.Device().password);
    const MediaPlayerCallbacks statusOnly{OnPlayStatus, nullptr, nullptr, nullptr};
    ASSERT_EQ(MediaPlayerSetDelegate(player, &statusOnly, &events_), MEDIAPLAYER_OK);
    const MediaPlayerWindow window = Build(player);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(MoveWindow(static_cast<HWND>(window), 0, 0, 320, 180, TRUE));
    ASSERT_TRUE(
        hostkit::WaitUntil([&] { return events_.LastPlayStatus() == vidrexsdk::kPlaying; }));

    // The path reaches the library in the ANSI code page. With UTF-8 that
    // keeps everything ("café-😀.jpg": a two-byte letter and a surrogate
    // pair); 1252 (Windows, Wine) has the letter but no emoji.
#if defined(_WIN32)
    const std::u16string name = u"caf\u00e9.jpg";
    const std::filesystem::path expected =
        environment_.File("") / std::filesystem::path(L"caf\u00e9.jpg");
#else
    const std::u16string name = u"caf\u00e9-\U0001F600.jpg";
    // The same name as UTF-8 bytes: the letter takes two and the emoji four, where UTF-16 needs
    // one unit and two.
    const std::filesystem::path expected =
        environment_.File(std::string("caf\xc3\xa9-\xf0\x9f\x98\x80.jpg"));
#endif
    // The name is appended as plain text, so the folder's path has to end with a separator, and it
    // has to be ASCII for Utf16 to keep it.
    const std::u16string path = Utf16(environment_.File("").string()) + name;
    int32_t libraryResult = 7;
    EXPECT_EQ(MediaPlayerSnapShot(player, 1, path.c_str(), &libraryResult), MEDIAPLAYER_OK);
    EXPECT_EQ(libraryResult, 0);
    EXPECT_TRUE(hostkit::WaitUntil([&] { return std::filesystem::exists(expected); }))
        << "no snapshot at " << expected;
    EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);
}

// A snapshot that cannot be saved is reported to the host and logged, and
// what stands at its path stays as it was.
TEST_F(PlayerFlatApiE2E, ASnapshotThatCannotBeSavedIsReportedAndLogged) {
    const MediaPlayerHandle player = CreateLive(environment_.Device().password);
    const MediaPlayerCallbacks statusOnly{OnPlayStatus, nullptr, nullptr, nullptr};
    ASSERT_EQ(MediaPlayerSetDelegate(player, &statusOnly, &events_), MEDIAPLAYER_OK);
    ASSERT_NE(Build(player), nullptr);
    ASSERT_TRUE(
        hostkit::WaitUntil([&] { return events_.LastPlayStatus() == vidrexsdk::kPlaying; }));
    // A folder that bears the snapshot's own name, so the file can neither be created nor put in
    // its place.
    const std::filesystem::path folderInTheWay = environment_.File("in-the-way.jpg");
    std::filesystem::create_directory(folderInTheWay);

    // Two ways to fail: the parent folder does not exist, or the path is already taken by a
    // folder.
    for (const std::filesystem::path& path :
         {environment_.File("missing") / "frame.jpg", folderInTheWay}) {
        SCOPED_TRACE(path.string());
        int32_t libraryResult = 7;
        EXPECT_EQ(MediaPlayerSnapShot(player, 1, Utf16(path.string()).c_str(), &libraryResult),
                  MEDIAPLAYER_ERROR_LIBRARY);
        // The result code says that the library refused, and the out-parameter says why.
        EXPECT_EQ(libraryResult, vidrexsdk::kFileError);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
    // Empty as well as present: the failed attempt must not leave a partial file inside, nor
    // create the missing parent folder.
    EXPECT_TRUE(std::filesystem::is_empty(folderInTheWay));
    EXPECT_FALSE(std::filesystem::exists(environment_.File("missing")));
    // One entry for each of the two paths. The library's code is written out in this text, so it
    // has to follow if kFileError changes.
    const auto logged = environment_.Log().WithMessage(L"Snapshot fail, ret = 9");
    ASSERT_EQ(logged.size(), 2U);
    EXPECT_EQ(logged[0].method, L"SnapShot");
    EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);
}

TEST_F(PlayerFlatApiE2E, DestroyWindowClosesTheSessionAndDestroysOnlyTheOwnWindow) {
    // Two players, so that one can be handed the other's window.
    const MediaPlayerHandle other = CreateLive(environment_.Device().password);
    const MediaPlayerWindow otherWindow = Build(other);
    ASSERT_NE(otherWindow, nullptr);
    const MediaPlayerHandle player = CreateLive(environment_.Device().password);
    const MediaPlayerWindow window = Build(player);
    ASSERT_NE(window, nullptr);

    // Not its window: the session goes, the window given stays.
    EXPECT_EQ(MediaPlayerDestroyWindow(player, otherWindow), MEDIAPLAYER_OK);
    EXPECT_TRUE(IsWindow(static_cast<HWND>(otherWindow)));
    EXPECT_TRUE(IsWindow(static_cast<HWND>(window)));
    int32_t connected = 7;
    // The player's own window still stands, yet its session is closed, so a standing window does
    // not mean an open session. The other player, whose window was passed, stays connected.
    EXPECT_EQ(MediaPlayerIsNVRConnected(player, &connected), MEDIAPLAYER_ERROR_CLOSED);
    EXPECT_EQ(MediaPlayerIsNVRConnected(other, &connected), MEDIAPLAYER_OK);
    EXPECT_EQ(connected, 1);

    // Its own window: destroyed.
    EXPECT_EQ(MediaPlayerDestroyWindow(other, otherWindow), MEDIAPLAYER_OK);
    EXPECT_FALSE(IsWindow(static_cast<HWND>(otherWindow)));
    EXPECT_EQ(MediaPlayerIsNVRConnected(other, &connected), MEDIAPLAYER_ERROR_CLOSED);

    // Release disposes, which destroys the window the first teardown left.
    EXPECT_EQ(MediaPlayerRelease(player), MEDIAPLAYER_OK);
    EXPECT_FALSE(IsWindow(static_cast<HWND>(window)));
    // This player's window and session are already gone, but its handle stays valid until this
    // call.
    EXPECT_EQ(MediaPlayerRelease(other), MEDIAPLAYER_OK);
}

TEST_F(PlayerFlatApiE2E, ReleaseFromInsideTheFrameTimeCallback) {
    const MediaPlayerHandle player = CreateLive(environment_.Device().password);
    const MediaPlayerCallbacks frameOnly{nullptr, nullptr, OnFrame, nullptr};
    ASSERT_EQ(MediaPlayerSetDelegate(player, &frameOnly, &events_), MEDIAPLAYER_OK);
    const MediaPlayerWindow window = Build(player);
    ASSERT_NE(window, nullptr);

    // Result codes run from MEDIAPLAYER_OK downwards, so 1 is none of them and means that the hook
    // has not finished yet.
    std::atomic<int32_t> result{1};
    {
        std::lock_guard lock(events_.mutex);
        // Set under the lock because frame times may already be arriving, and OnFrame swaps this
        // function out on another thread. It captures the locals by reference, so they must still
        // exist when it runs.
        events_.insideFrame = [&] { result = MediaPlayerRelease(player); };
    }
    // Waits for the end of the callback as well as for the result, because OnFrame still writes to
    // events_ after the hook has returned.
    ASSERT_TRUE(hostkit::WaitUntil([&] { return result.load() != 1 && !events_.frameRunning; }));
    EXPECT_EQ(result.load(), MEDIAPLAYER_OK);
    int32_t status = 7;
    // The handle is invalid as soon as the callback is over, so a release from inside it takes
    // full effect and is not put off.
    EXPECT_EQ(MediaPlayerGetPlayStatus(player, &status), MEDIAPLAYER_ERROR_INVALID_HANDLE);
    EXPECT_EQ(environment_.Log().WithMessage(L"Dispose finished!").size(), 1U);
    // The window ends on its own thread, this one, once it takes its messages.
    EXPECT_TRUE(
        test_support::WaitTakingMessages([&] { return !IsWindow(static_cast<HWND>(window)); }));
}

TEST_F(PlayerFlatApiE2E, TestDeviceTellsTheRightPasswordFromAWrongOne) {
    const SimDevice& device = environment_.Device();
    // Expects OK for each password and returns the answer, so a refused login has to arrive as 0
    // and not as an error code.
    const auto probe = [&](const std::string& password) {
        int32_t connected = 7;
        EXPECT_EQ(MediaPlayerTestDevice(device.type, Utf16(device.address).c_str(), device.port,
                                        Utf16(device.userName).c_str(), Utf16(password).c_str(),
                                        &connected),
                  MEDIAPLAYER_OK);
        return connected;
    };
    EXPECT_EQ(probe(device.password), 1);
    EXPECT_EQ(probe(device.password + "x"), 0);
    int32_t connected = 7;
    // Null texts are accepted and simply reach no device; a null out-parameter, in the next call,
    // is what makes an argument invalid.
    EXPECT_EQ(
        MediaPlayerTestDevice(device.type, nullptr, device.port, nullptr, nullptr, &connected),
        MEDIAPLAYER_OK);
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(MediaPlayerTestDevice(device.type, nullptr, device.port, nullptr, nullptr, nullptr),
              MEDIAPLAYER_ERROR_INVALID_ARGUMENT);
}

TEST_F(PlayerFlatApiE2E, AManagedHostWritesToTheModulesLog) {
    // Takes the message first and the method's name second, and no handle, so a host can log
    // without having a player.
    EXPECT_EQ(MediaPlayerWriteLog(u"Exception occur: thrown by the host", u"FrameRender"),
              MEDIAPLAYER_OK);
    const auto entries = environment_.Log().WithMessage(L"Exception occur: thrown by the host");
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries.front().method, L"FrameRender");
    EXPECT_EQ(MediaPlayerWriteLog(nullptr, u"FrameRender"), MEDIAPLAYER_ERROR_INVALID_ARGUMENT);
}

}  // namespace
}  // namespace e2e
