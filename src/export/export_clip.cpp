#include "export/export_clip.h"

#include "sdk/listener_registration.h"

namespace {

constexpr LONG kNoObject = -1;
constexpr LONG kNotOpen = -1;
constexpr LONG kStart = 1;
constexpr LONG kStop = 0;

}  // namespace

ExportClip::ExportClip(ErrorStatusCallback errorStatus, DeviceStatusCallback deviceStatus,
                       MP4DownloadStatusCallback mp4DownloadStatus)
    : hostFunctions_{errorStatus, deviceStatus, mp4DownloadStatus},
      _PlaybackCB(std::make_unique<CPlaybackCB>(
          ThroughPlain<LONG, const char*>(hostFunctions_.errorStatus),
          ThroughPlain<LONG, LONG>(hostFunctions_.deviceStatus),
          ThroughPlain<LONG, const char*>(hostFunctions_.mp4DownloadStatus))),
      _Vidrex(GetVidrex()) {
    if (!_Vidrex) {
        return;
    }
    // Should the library throw here, unwinding deletes the video object
    // before the sink it may already be calling (declaration order).
    RunListenerRegistration(*_Vidrex, _PlaybackCB.get(), ListenerRole::Export);
}

ExportClip::~ExportClip() {
    if (_Vidrex) {
        // The sink is named again, not replaced by null: the library expects
        // the same sequence on the way out as on the way in.
        RunListenerRegistration(*_Vidrex, _PlaybackCB.get(), ListenerRole::Export);
        _Vidrex->Close();
    }
    // The members then go in reverse declaration order: the texts, the video
    // object, and the sink last.
}

void ExportClip::SetDevice(LONG lChanel, LONG deviceType, const char* deviceIP, LONG cameraPort,
                           const char* userName, const char* passWord) {
    _Channel = lChanel;
    if (!_Vidrex) {
        return;
    }
    Vidrex& vidrex = *_Vidrex;
    vidrex.SetIPAddress(deviceIP);
    vidrex.SetDeviceType(deviceType);
    vidrex.SetPort(cameraPort);
    vidrex.SetUserName(userName);
    vidrex.SetPassword(passWord);
    vidrex.Op40(1);
}

bool ExportClip::IsOpenSuccess() {
    if (!_Vidrex) {
        return false;
    }
    if (_Vidrex->GetOpenStatus() != kNotOpen) {
        return true;
    }
    return _Vidrex->GetConnectStatus() > -1;
}

LONG ExportClip::Export(const char* startTime, const char* endTime, VIDEO_FORMAT videoFormat,
                        LONG isDst, const char* fileName) {
    if (!_Vidrex) {
        return kNoObject;
    }
    // Copied first, so that the host may free its buffers as soon as the
    // call returns and Cancel still names this download.
    _StartTime = Copy(startTime);
    _EndTime = Copy(endTime);
    _FileName = Copy(fileName);
    _VideoFormat = videoFormat;
    return _Vidrex->MP4Download(_Channel, kStart, startTime, isDst, endTime, isDst, videoFormat,
                                fileName);
}

LONG ExportClip::Cancel() {
    if (!_Vidrex) {
        return kNoObject;
    }
    return _Vidrex->MP4Download(_Channel, kStop, Get(_StartTime), 0, Get(_EndTime), 0, _VideoFormat,
                                Get(_FileName));
}
