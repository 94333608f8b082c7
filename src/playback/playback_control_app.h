// CPlaybackControlApp: the playback session behind one player window. It
// owns one Vidrex and one VidrexPicture for its whole life and, from
// OnInitialize to OnClose, one event sink.
//
// Calling order: constructor; any SetDisplaySize with a null window;
// OnInitialize once; the commands, SetDisplaySize with the window and the
// periodic OnPlaybackHandler; OnClose last. IsNVRConnected may be called at
// any time before OnClose.
//
// Threads: the owner calls everything on its thread, except
// OnPlaybackHandler, which runs on a timer thread and reads only _Vidrex and
// _FrameRendered. The session takes no lock: the owner makes sure that no
// OnPlaybackHandler runs while OnClose does.
#pragma once

#include <memory>

#include "platform/win32/win32.h"
#include "playback/host_callbacks.h"
#include "playback/playback_cb.h"
#include "sdk/owners.h"
#include "sdk/vidrex.h"

class CPlaybackControlApp {
  public:
    // Copies the three texts into the session's own buffers (a text that
    // does not fit is refused: the SDK gets an empty text for it and the log
    // names the field); the caller may free its strings afterwards.
    CPlaybackControlApp(LONG deviceType, const char* cameraIP, LONG cameraPort,
                        const char* userName, const char* passWord);
    virtual ~CPlaybackControlApp();
    CPlaybackControlApp(const CPlaybackControlApp&) = delete;
    CPlaybackControlApp& operator=(const CPlaybackControlApp&) = delete;

    virtual int InitInstance();

    // Session life.
    int OnInitialize(HWND hwnd, HostStatusCallback playStatus, HostStatusCallback deviceStatus,
                     HostTextCallback errorStatus);
    void OnClose();
    bool IsNVRConnected();
    void SetDisplaySize(HWND hwnd, LONG width, LONG height);

    // Commands.
    void LivePlay(LONG lChannel);
    void PlayArchive(LONG lchannel, const char* targetTime);
    void Play();
    void Stop();
    void FF(LONG lspeed);
    void Rewind(LONG lspeed);
    void NextFrame();
    void PrevFrame();
    void Seek(const char* targetTime);
    LONG GetPlayStatus();
    void SetFrameRendered(HostFrameCallback currFrame);
    std::uint32_t OnPlaybackHandler();
    // 0 when the frame was captured and saved; otherwise the library's
    // failure code of the capture or of the save (both logged as "Snapshot
    // fail, ret = <code>"), or -1 when nothing was captured.
    LONG SnapShot(bool isJpegFormat, const char* fileName);
    LONG SetAudioStream(bool status);
    LONG SetAudioSendVolume(bool mute, LONG value);
    LONG SetAudioRcvVolume(bool mute, LONG value);
    void SetDigitalZoomScale(LONG scale);

    static constexpr std::size_t kTextBufferSize = 30;

    // The sink is declared before the library objects that call it, so the
    // language's reverse order of destruction releases the picture, then the
    // video object and only then the sink. OnClose releases them earlier, in
    // the same order.
    std::unique_ptr<CPlaybackCB> _PlaybackCB;
    unique_vidrex _Vidrex;
    unique_vidrex_picture _Picture;
    LONG _DisplayWidth = 1920;
    LONG _DisplayHeight = 1080;
    LONG _DeviceType = 0;
    LONG _PlayState = 0;
    char _CameraIP[kTextBufferSize] = {};
    LONG _CameraPort = 0;
    char _UserName[kTextBufferSize] = {};
    char _PassWord[kTextBufferSize] = {};
    LONG _Channel = 0;
    HostFrameCallback _FrameRendered;
};
