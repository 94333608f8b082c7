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
    : _Vidrex(GetVidrex()),
      _PlaybackCB(std::make_unique<CPlaybackCB>(errorStatus, deviceStatus, mp4DownloadStatus)) {
    if (!_Vidrex) {
        return;
    }
    try {
        RunListenerRegistration(*_Vidrex.get(), _PlaybackCB.get(), ListenerRole::Export);
    } catch (...) {
        // Unwinding would free the sink before the video object that may
        // already be calling it: delete the video object first.
        _Vidrex.reset();
        throw;
    }
}

ExportClip::~ExportClip() {
    if (_Vidrex) {
        // The sink is named again, not replaced by null: the library expects
        // the same sequence on the way out as on the way in.
        RunListenerRegistration(*_Vidrex.get(), _PlaybackCB.get(), ListenerRole::Export);
        _Vidrex.get()->Close();
        _Vidrex.reset();
    }
    _PlaybackCB.reset();
    _StartTime.reset();
    _EndTime.reset();
    _FileName.reset();
}

void ExportClip::SetDevice(LONG lChanel, LONG deviceType, const char* deviceIP, LONG cameraPort,
                           const char* userName, const char* passWord) {
    _Channel = lChanel;
    if (!_Vidrex) {
        return;
    }
    Vidrex& vidrex = *_Vidrex.get();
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
    if (_Vidrex.get()->GetOpenStatus() != kNotOpen) {
        return true;
    }
    return _Vidrex.get()->GetConnectStatus() > -1;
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
    return _Vidrex.get()->MP4Download(_Channel, kStart, startTime, isDst, endTime, isDst,
                                      videoFormat, fileName);
}

LONG ExportClip::Cancel() {
    if (!_Vidrex) {
        return kNoObject;
    }
    return _Vidrex.get()->MP4Download(_Channel, kStop, Get(_StartTime), 0, Get(_EndTime), 0,
                                      _VideoFormat, Get(_FileName));
}
