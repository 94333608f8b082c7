// The player control's flat interface: each function finds its player in
// the table, converts the UTF-16 texts and forwards to the control. Nothing
// thrown inside crosses back into the host.
#include <memory>
#include <new>

#include "api/mediacontrol_player.h"
#include "platform/afx/afx.h"
#include "player/player_table.h"
#include "player/utf16_text.h"

using TarvelMediaControl::FlatPlayer;
using TarvelMediaControl::PlayerTable;
using TarvelMediaControl::WideFromUtf16;

namespace {

// Runs body and returns its result; returns failed instead when it throws,
// whatever it throws (a C host has no way to catch it).
template <typename Result, typename Body>
Result Guarded(Result failed, Body&& body) noexcept {
    try {
        // body runs inside the try, so its result and all its temporaries are finished with before
        // control leaves the handlers' reach.
        return body();
    } catch (CException* exception) {
        // MFC throws its exceptions as pointers, and the catcher must release them through Delete;
        // the catch-all below would leak the object.
        exception->Delete();
    } catch (...) {  // NOLINT(bugprone-empty-catch): reported through the result
    }
    return failed;
}

// Runs command on the player of handle: MEDIAPLAYER_OK when it ran, or why
// not.
template <typename Command>
int32_t OnPlayer(MediaPlayerHandle handle, Command&& command) noexcept {
    // Makes this module's MFC state current for the whole call and restores the caller's on
    // return. It stands outside Guarded so that it is still in force while a handler deletes an
    // exception.
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    return Guarded<int32_t>(MEDIAPLAYER_FAILED, [&] {
        // This shared_ptr keeps the player alive until the command returns, even if another thread
        // releases the handle in the meantime. The table's lock is already free again here, so a
        // long command does not hold up calls on other players.
        const std::shared_ptr<FlatPlayer> player = PlayerTable::Instance().Find(handle);
        if (!player) {
            return MEDIAPLAYER_INVALID_HANDLE;
        }
        command(*player);
        // Says only that the command returned without throwing; a result of the command itself is
        // not passed on.
        return MEDIAPLAYER_OK;
    });
}

// Asks query of the player of handle; fallback when there is none or the
// query throws.
template <typename Result, typename Query>
Result AskPlayer(MediaPlayerHandle handle, Result fallback, Query&& query) noexcept {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    return Guarded<Result>(fallback, [&]() -> Result {
        const std::shared_ptr<FlatPlayer> player = PlayerTable::Instance().Find(handle);
        if (!player) {
            // The same value as for a throw, so the caller cannot tell an unknown handle from a
            // failed query.
            return fallback;
        }
        return query(*player);
    });
}

}  // namespace

MEDIACONTROL_API(MediaPlayerHandle)
MediaPlayerCreate(int32_t deviceType, const char16_t* deviceIP, int32_t devicePort,
                  const char16_t* userName, const char16_t* password, int32_t lchannel,
                  const char16_t* targetDate, int32_t isLivePlay, int32_t enableAudio) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    // 0 reports failure without ambiguity, because the table never gives it out as a handle.
    return Guarded<MediaPlayerHandle>(0, [&] {
        // The converted texts are temporaries that live until make_shared returns, so their
        // pointers are good for the constructor and no longer.
        auto player = std::make_shared<FlatPlayer>(
            deviceType, WideFromUtf16(deviceIP).get(), devicePort, WideFromUtf16(userName).get(),
            WideFromUtf16(password).get(), lchannel, WideFromUtf16(targetDate).get(),
            isLivePlay != 0, enableAudio != 0);
        // Added only once fully constructed: if the constructor throws, no entry is left behind
        // and no handle ever names a half-built player.
        return PlayerTable::Instance().Add(std::move(player));
    });
}

MEDIACONTROL_API(int32_t)
MediaPlayerSetDelegate(MediaPlayerHandle player, MediaPlayerStatusCallback playStatus,
                       MediaPlayerStatusCallback deviceStatus, MediaPlayerFrameCallback playFrame,
                       MediaPlayerErrorCallback errorStatus) {
    // Capturing by reference is enough, since OnPlayer runs the lambda before it returns; the
    // pointers that must last are copied inside SetHostCallbacks.
    return OnPlayer(player, [&](FlatPlayer& control) {
        control.SetHostCallbacks(playStatus, deviceStatus, playFrame, errorStatus);
    });
}

MEDIACONTROL_API(MediaPlayerWindow)
MediaPlayerBuildWindow(MediaPlayerHandle player, MediaPlayerWindow parent) {
    // Null covers an unknown handle, a throw and a control that returned no window.
    return AskPlayer<MediaPlayerWindow>(player, nullptr, [&](FlatPlayer& control) {
        return static_cast<MediaPlayerWindow>(control.BuildWindow(static_cast<HWND>(parent)));
    });
}

MEDIACONTROL_API(int32_t)
MediaPlayerDestroyWindow(MediaPlayerHandle player, MediaPlayerWindow window) {
    return OnPlayer(
        player, [&](FlatPlayer& control) { control.DestroyWindowFor(static_cast<HWND>(window)); });
}

MEDIACONTROL_API(int32_t) MediaPlayerDispose(MediaPlayerHandle player) {
    // The entry stays in the table, so the handle is still found after this and has to be given up
    // with MediaPlayerRelease.
    return OnPlayer(player, [](FlatPlayer& control) { control.Dispose(); });
}

MEDIACONTROL_API(int32_t) MediaPlayerRelease(MediaPlayerHandle player) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    return Guarded<int32_t>(MEDIAPLAYER_FAILED, [&] {
        // Taken out before it is disposed, so no later call can find the player. When two threads
        // release the same handle, one gets the player and the other MEDIAPLAYER_INVALID_HANDLE.
        // If Dispose throws, the handle is gone all the same and a second release finds nothing.
        std::shared_ptr<FlatPlayer> control = PlayerTable::Instance().Remove(player);
        if (!control) {
            return MEDIAPLAYER_INVALID_HANDLE;
        }
        // Disposed here, not only by the last holder, which may be a call
        // still running on another thread.
        control->Dispose();
        return MEDIAPLAYER_OK;
    });
}

MEDIACONTROL_API(int32_t) MediaPlayerIsNVRConnected(MediaPlayerHandle player) {
    // 0 means not connected, but also an unknown handle or a throw.
    return AskPlayer<int32_t>(player, 0,
                              [](FlatPlayer& control) { return control.IsNVRConnected() ? 1 : 0; });
}

MEDIACONTROL_API(int32_t)
MediaPlayerSetDisplaySize(MediaPlayerHandle player, int32_t width, int32_t height) {
    return OnPlayer(player, [&](FlatPlayer& control) { control.SetDisplaySize(width, height); });
}

MEDIACONTROL_API(int32_t)
MediaPlayerPlayArchive(MediaPlayerHandle player, int32_t lchannel, const char16_t* targetDate) {
    return OnPlayer(player, [&](FlatPlayer& control) {
        // The wide text is freed at the end of this statement, after PlayArchive has returned.
        control.PlayArchive(lchannel, WideFromUtf16(targetDate).get());
    });
}

MEDIACONTROL_API(int32_t) MediaPlayerPlay(MediaPlayerHandle player) {
    return OnPlayer(player, [](FlatPlayer& control) { control.Play(); });
}

MEDIACONTROL_API(int32_t) MediaPlayerFastForward(MediaPlayerHandle player, int32_t lspeed) {
    return OnPlayer(player, [&](FlatPlayer& control) { control.FastForward(lspeed); });
}

MEDIACONTROL_API(int32_t) MediaPlayerRewind(MediaPlayerHandle player, int32_t lspeed) {
    return OnPlayer(player, [&](FlatPlayer& control) { control.Rewind(lspeed); });
}

MEDIACONTROL_API(int32_t) MediaPlayerNextFrame(MediaPlayerHandle player) {
    return OnPlayer(player, [](FlatPlayer& control) { control.NextFrame(); });
}

MEDIACONTROL_API(int32_t) MediaPlayerPreviousFrame(MediaPlayerHandle player) {
    return OnPlayer(player, [](FlatPlayer& control) { control.PreviousFrame(); });
}

MEDIACONTROL_API(int32_t) MediaPlayerSeek(MediaPlayerHandle player, const char16_t* targetDate) {
    return OnPlayer(player,
                    [&](FlatPlayer& control) { control.Seek(WideFromUtf16(targetDate).get()); });
}

MEDIACONTROL_API(int32_t) MediaPlayerGetPlayStatus(MediaPlayerHandle player) {
    // -1 stands in for the status when the handle is unknown or the query throws.
    return AskPlayer<int32_t>(player, -1,
                              [](FlatPlayer& control) { return control.GetPlayStatus(); });
}

MEDIACONTROL_API(int32_t)
MediaPlayerSetAudioSendVolume(MediaPlayerHandle player, int32_t mute, int32_t value) {
    // Unlike the plain commands, the volume calls hand back the control's own result, so an
    // unknown handle gives -1 here and not MEDIAPLAYER_INVALID_HANDLE.
    return AskPlayer<int32_t>(player, -1, [&](FlatPlayer& control) {
        return control.SetAudioSendVolume(mute != 0, value);
    });
}

MEDIACONTROL_API(int32_t)
MediaPlayerSetAudioRcvVolume(MediaPlayerHandle player, int32_t mute, int32_t value) {
    return AskPlayer<int32_t>(player, -1, [&](FlatPlayer& control) {
        return control.SetAudioRcvVolume(mute != 0, value);
    });
}

MEDIACONTROL_API(int32_t)
MediaPlayerSnapShot(MediaPlayerHandle player, int32_t isJpegFormat, const char16_t* fileName) {
    return OnPlayer(player, [&](FlatPlayer& control) {
        // Any non-zero isJpegFormat counts as true, not just 1.
        control.SnapShot(isJpegFormat != 0, WideFromUtf16(fileName).get());
    });
}

MEDIACONTROL_API(int32_t)
MediaPlayerTestDevice(int32_t deviceType, const char16_t* deviceIP, int32_t devicePort,
                      const char16_t* userName, const char16_t* passWord) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    // Needs no handle and touches no table entry: TestDevice is called on the class. A throw gives
    // 0, the same answer as a failed test.
    return Guarded<int32_t>(0, [&] {
        return FlatPlayer::TestDevice(deviceType, WideFromUtf16(deviceIP).get(), devicePort,
                                      WideFromUtf16(userName).get(), WideFromUtf16(passWord).get())
                   ? 1
                   : 0;
    });
}
