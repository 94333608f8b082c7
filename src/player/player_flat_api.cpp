// The player control's flat interface: each function finds its player in
// the table, checks and converts the UTF-16 texts, forwards to the control
// and gives its values back through the out-parameters. Nothing thrown
// inside crosses back into the host.
#include <mediacontrol/mediacontrol_player.h>

#include <memory>
#include <new>

#include "log/utilities.h"
#include "platform/afx/afx.h"
#include "platform/win32/win32.h"
#include "player/player_table.h"
#include "player/utf16_text.h"

using TarvelMediaControl::PlayerControl;
using TarvelMediaControl::PlayerTable;
using TarvelMediaControl::TablePlayer;
using TarvelMediaControl::WideFromUtf16;

namespace {

using WideText = TarvelMediaControl::NullableText<wchar_t>;

// Runs body and returns its result; a failure of any kind becomes a result
// code instead (a C host has no way to catch it).
template <typename Body>
MediaPlayerResult Guarded(Body&& body) noexcept {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return MEDIAPLAYER_ERROR_OUT_OF_MEMORY;
    } catch (CMemoryException* exception) {
        exception->Delete();
        return MEDIAPLAYER_ERROR_OUT_OF_MEMORY;
    } catch (CException* exception) {
        exception->Delete();
    } catch (...) {  // reported through the result
    }
    return MEDIAPLAYER_ERROR_FAILED;
}

// Runs command on the player of handle, unless there is none.
template <typename Command>
MediaPlayerResult OnPlayer(MediaPlayerHandle handle, Command&& command) noexcept {
    return Guarded([&]() -> MediaPlayerResult {
        const std::shared_ptr<TablePlayer> player = PlayerTable::Instance().Find(handle);
        if (!player) {
            return MEDIAPLAYER_ERROR_INVALID_HANDLE;
        }
        return command(*player);
    });
}

// Runs command on an open session, or says the session is closed.
template <typename Command>
MediaPlayerResult OnSession(MediaPlayerHandle handle, Command&& command) noexcept {
    return OnPlayer(handle, [&](TablePlayer& entry) -> MediaPlayerResult {
        if (entry.control.IsClosed()) {
            return MEDIAPLAYER_ERROR_CLOSED;
        }
        command(entry.control);
        return MEDIAPLAYER_OK;
    });
}

// Asks query of the player of handle for the value written to *out; a
// closed session gives closedValue.
template <typename Value, typename Query>
MediaPlayerResult AskSession(MediaPlayerHandle handle, Value* out, Value closedValue,
                             Query&& query) noexcept {
    if (out == nullptr) {
        return Guarded([&] {
            return PlayerTable::Instance().Find(handle) ? MEDIAPLAYER_ERROR_INVALID_ARGUMENT
                                                        : MEDIAPLAYER_ERROR_INVALID_HANDLE;
        });
    }
    return OnPlayer(handle, [&](TablePlayer& entry) -> MediaPlayerResult {
        if (entry.control.IsClosed()) {
            *out = closedValue;
            return MEDIAPLAYER_ERROR_CLOSED;
        }
        *out = query(entry.control);
        return MEDIAPLAYER_OK;
    });
}

// Whether a text, in the ANSI code page the library gets it in, fits a
// field of maxBytes bytes and a NUL. A null text fits.
bool FitsAnsiField(const WideText& text, int maxBytes) {
    if (text.get() == nullptr) {
        return true;
    }
    // The size with the NUL; 0 when the text does not convert at all, which
    // the control then reports as it always has.
    const int size = WideCharToMultiByte(CP_ACP, 0, text.get(), -1, nullptr, 0, nullptr, nullptr);
    return size - 1 <= maxBytes;
}

// The device's three texts, widened for the control.
struct DeviceTexts {
    DeviceTexts(const char16_t* deviceIP, const char16_t* userName, const char16_t* password)
        : address(WideFromUtf16(deviceIP)),
          user(WideFromUtf16(userName)),
          secret(WideFromUtf16(password)) {}

    // Whether each fits its field of the session.
    bool Fit() const {
        return FitsAnsiField(address, MEDIAPLAYER_MAX_DEVICE_TEXT_BYTES) &&
               FitsAnsiField(user, MEDIAPLAYER_MAX_DEVICE_TEXT_BYTES) &&
               FitsAnsiField(secret, MEDIAPLAYER_MAX_DEVICE_TEXT_BYTES);
    }

    WideText address;
    WideText user;
    WideText secret;
};

}  // namespace

MEDIACONTROL_API(MediaPlayerResult) MediaPlayerGetApiVersion(uint32_t* version) {
    if (version == nullptr) {
        return MEDIAPLAYER_ERROR_INVALID_ARGUMENT;
    }
    *version = MEDIAPLAYER_API_VERSION;
    return MEDIAPLAYER_OK;
}

MEDIACONTROL_API(const char16_t*) MediaPlayerResultText(MediaPlayerResult result) {
    switch (result) {
        case MEDIAPLAYER_OK:
            return u"success";
        case MEDIAPLAYER_ERROR_INVALID_HANDLE:
            return u"the player handle is 0, was never given out or was released";
        case MEDIAPLAYER_ERROR_INVALID_ARGUMENT:
            return u"a required argument is null";
        case MEDIAPLAYER_ERROR_TEXT_TOO_LONG:
            return u"a text is longer than its field (29 bytes for the device's address, user "
                   u"name and password, 255 for a snapshot path, in the ANSI code page)";
        case MEDIAPLAYER_ERROR_CLOSED:
            return u"the player's session is closed (its window was destroyed or it was disposed)";
        case MEDIAPLAYER_ERROR_ALREADY_BUILT:
            return u"the player's window was built already; a player builds one window";
        case MEDIAPLAYER_ERROR_BUILD_FAILED:
            return u"the player's window could not be built or playback not started (see the log)";
        case MEDIAPLAYER_ERROR_LIBRARY:
            return u"the video library reported a failure (its code is in libraryResult)";
        case MEDIAPLAYER_ERROR_OUT_OF_MEMORY:
            return u"out of memory";
        case MEDIAPLAYER_ERROR_FAILED:
            return u"the module failed unexpectedly";
        default:
            return u"not a result code of this module";
    }
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerWriteLog(const char16_t* message, const char16_t* method) {
    if (message == nullptr) {
        return MEDIAPLAYER_ERROR_INVALID_ARGUMENT;
    }
    return Guarded([&] {
        const WideText wideMethod = WideFromUtf16(method);
        Utilities::WriteException(WideFromUtf16(message).get(),
                                  wideMethod.get() != nullptr ? wideMethod.get() : L"");
        return MEDIAPLAYER_OK;
    });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerCreate(int32_t deviceType, const char16_t* deviceIP, int32_t devicePort,
                  const char16_t* userName, const char16_t* password, int32_t lchannel,
                  const char16_t* targetDate, int32_t isLivePlay, int32_t enableAudio,
                  MediaPlayerHandle* player) {
    if (player == nullptr) {
        return MEDIAPLAYER_ERROR_INVALID_ARGUMENT;
    }
    return Guarded([&] {
        const DeviceTexts texts(deviceIP, userName, password);
        if (!texts.Fit()) {
            return MEDIAPLAYER_ERROR_TEXT_TOO_LONG;
        }
        auto entry = std::make_shared<TablePlayer>(
            deviceType, texts.address.get(), devicePort, texts.user.get(), texts.secret.get(),
            lchannel, WideFromUtf16(targetDate).get(), isLivePlay != 0, enableAudio != 0);
        *player = PlayerTable::Instance().Add(std::move(entry));
        return MEDIAPLAYER_OK;
    });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSetDelegate(MediaPlayerHandle player, const MediaPlayerCallbacks* callbacks,
                       void* context) {
    return OnPlayer(player, [&](TablePlayer& entry) {
        entry.callbacks = callbacks != nullptr ? *callbacks : MediaPlayerCallbacks{};
        entry.context = context;
        return MEDIAPLAYER_OK;
    });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerBuildWindow(MediaPlayerHandle player, MediaPlayerWindow parent,
                       MediaPlayerWindow* window) {
    if (window == nullptr) {
        return OnPlayer(player, [](TablePlayer&) { return MEDIAPLAYER_ERROR_INVALID_ARGUMENT; });
    }
    return OnPlayer(player, [&](TablePlayer& entry) {
        PlayerControl& control = entry.control;
        if (control.BuildAttempted()) {
            *window = control.Handle();
            return MEDIAPLAYER_ERROR_ALREADY_BUILT;
        }
        if (control.IsClosed()) {
            *window = nullptr;
            return MEDIAPLAYER_ERROR_CLOSED;
        }
        *window = control.BuildWindow(static_cast<HWND>(parent), entry.SessionCallbacksForHost());
        return *window != nullptr ? MEDIAPLAYER_OK : MEDIAPLAYER_ERROR_BUILD_FAILED;
    });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerDestroyWindow(MediaPlayerHandle player, MediaPlayerWindow window) {
    return OnPlayer(player, [&](TablePlayer& entry) {
        entry.control.DestroyWindow(static_cast<HWND>(window));
        return MEDIAPLAYER_OK;
    });
}

MEDIACONTROL_API(MediaPlayerResult) MediaPlayerDispose(MediaPlayerHandle player) {
    return OnPlayer(player, [](TablePlayer& entry) {
        entry.control.Dispose();
        return MEDIAPLAYER_OK;
    });
}

MEDIACONTROL_API(MediaPlayerResult) MediaPlayerRelease(MediaPlayerHandle player) {
    return Guarded([&] {
        const std::shared_ptr<TablePlayer> entry = PlayerTable::Instance().Remove(player);
        if (!entry) {
            return MEDIAPLAYER_ERROR_INVALID_HANDLE;
        }
        // Disposed here, not only by the last holder, which may be a call
        // still running on another thread.
        entry->control.Dispose();
        return MEDIAPLAYER_OK;
    });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerIsNVRConnected(MediaPlayerHandle player, int32_t* connected) {
    return AskSession<int32_t>(player, connected, 0, [](PlayerControl& control) {
        return control.IsNVRConnected() ? 1 : 0;
    });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSetDisplaySize(MediaPlayerHandle player, int32_t width, int32_t height) {
    return OnSession(player,
                     [&](PlayerControl& control) { control.SetDisplaySize(width, height); });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerPlayArchive(MediaPlayerHandle player, int32_t lchannel, const char16_t* targetDate) {
    return OnSession(player, [&](PlayerControl& control) {
        control.PlayArchive(lchannel, WideFromUtf16(targetDate).get());
    });
}

MEDIACONTROL_API(MediaPlayerResult) MediaPlayerPlay(MediaPlayerHandle player) {
    return OnSession(player, [](PlayerControl& control) { control.Play(); });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerFastForward(MediaPlayerHandle player, int32_t lspeed) {
    return OnSession(player, [&](PlayerControl& control) { control.FastForward(lspeed); });
}

MEDIACONTROL_API(MediaPlayerResult) MediaPlayerRewind(MediaPlayerHandle player, int32_t lspeed) {
    return OnSession(player, [&](PlayerControl& control) { control.Rewind(lspeed); });
}

MEDIACONTROL_API(MediaPlayerResult) MediaPlayerNextFrame(MediaPlayerHandle player) {
    return OnSession(player, [](PlayerControl& control) { control.NextFrame(); });
}

MEDIACONTROL_API(MediaPlayerResult) MediaPlayerPreviousFrame(MediaPlayerHandle player) {
    return OnSession(player, [](PlayerControl& control) { control.PreviousFrame(); });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSeek(MediaPlayerHandle player, const char16_t* targetDate) {
    return OnSession(
        player, [&](PlayerControl& control) { control.Seek(WideFromUtf16(targetDate).get()); });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerGetPlayStatus(MediaPlayerHandle player, int32_t* status) {
    return AskSession<int32_t>(player, status, -1,
                               [](PlayerControl& control) { return control.GetPlayStatus(); });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSetAudioSendVolume(MediaPlayerHandle player, int32_t mute, int32_t value,
                              int32_t* libraryResult) {
    return AskSession<int32_t>(player, libraryResult, -1, [&](PlayerControl& control) {
        return control.SetAudioSendVolume(mute != 0, value);
    });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSetAudioRcvVolume(MediaPlayerHandle player, int32_t mute, int32_t value,
                             int32_t* libraryResult) {
    return AskSession<int32_t>(player, libraryResult, -1, [&](PlayerControl& control) {
        return control.SetAudioRcvVolume(mute != 0, value);
    });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSnapShot(MediaPlayerHandle player, int32_t isJpegFormat, const char16_t* fileName,
                    int32_t* libraryResult) {
    if (libraryResult == nullptr) {
        return OnPlayer(player, [](TablePlayer&) { return MEDIAPLAYER_ERROR_INVALID_ARGUMENT; });
    }
    return OnPlayer(player, [&](TablePlayer& entry) {
        PlayerControl& control = entry.control;
        const WideText path = WideFromUtf16(fileName);
        if (!FitsAnsiField(path, MEDIAPLAYER_MAX_PATH_BYTES)) {
            return MEDIAPLAYER_ERROR_TEXT_TOO_LONG;
        }
        if (control.IsClosed()) {
            *libraryResult = -1;
            return MEDIAPLAYER_ERROR_CLOSED;
        }
        *libraryResult = control.SnapShot(isJpegFormat != 0, path.get());
        return *libraryResult == 0 ? MEDIAPLAYER_OK : MEDIAPLAYER_ERROR_LIBRARY;
    });
}

MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerTestDevice(int32_t deviceType, const char16_t* deviceIP, int32_t devicePort,
                      const char16_t* userName, const char16_t* passWord, int32_t* connected) {
    if (connected == nullptr) {
        return MEDIAPLAYER_ERROR_INVALID_ARGUMENT;
    }
    return Guarded([&] {
        const DeviceTexts texts(deviceIP, userName, passWord);
        if (!texts.Fit()) {
            return MEDIAPLAYER_ERROR_TEXT_TOO_LONG;
        }
        *connected = PlayerControl::TestDevice(deviceType, texts.address.get(), devicePort,
                                               texts.user.get(), texts.secret.get())
                         ? 1
                         : 0;
        return MEDIAPLAYER_OK;
    });
}
