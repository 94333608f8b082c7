#include "playback/playback_cb.h"

#include <string>

#include "log/exception_guard.h"
#include "log/utilities.h"
#include "platform/afx/afx.h"
#include "platform/win32/win32.h"

CPlaybackCB::CPlaybackCB(HostStatusCallback playStatus, HostStatusCallback deviceStatus,
                         HostTextCallback errorStatus)
    : _PlayStatusCallback(playStatus),
      _DeviceStatusCallback(deviceStatus),
      _ErrorStatusCallback(errorStatus) {}

CPlaybackCB::CPlaybackCB(HostTextCallback errorStatus, HostStatusCallback deviceStatus,
                         HostTextCallback mp4DownloadStatus)
    : _DeviceStatusCallback(deviceStatus),
      _MP4DownloadStatusCallback(mp4DownloadStatus),
      _ErrorStatusCallback(errorStatus) {}

CPlaybackCB::~CPlaybackCB() {
    _PlayStatusCallback = {};
    _DeviceStatusCallback = {};
    _MP4DownloadStatusCallback = {};
    _ErrorStatusCallback = {};
}

void* CPlaybackCB::ScalarDeletingDestructor(unsigned flags) {
    // The object was made by new CPlaybackCB (the owners' only way), so its
    // memory is operator new's; the class is final, so this is the whole
    // object whichever view the caller held.
    this->~CPlaybackCB();
    if ((flags & kDeletingDestructorFreesMemory) != 0) {
        ::operator delete(this);
    }
    // The vendor's contract returns the address, freed or not; it is never
    // used again.
    return this;  // NOLINT(clang-analyzer-cplusplus.NewDelete)
}

// Each handler copies its callback field once and tests and calls that copy,
// and logs before it changes state or calls the host, so a failure while
// logging leaves both untouched.

void CPlaybackCB::OnError(LONG error, const char* description) {
    GuardCException(L"OnError", [&] {
        const HostTextCallback callback = _ErrorStatusCallback;
        if (callback) {
            callback(error, description);
        }
    });
}

void CPlaybackCB::OnDevStatus(LONG channel, LONG status) {
    GuardCException(L"OnDevStatus", [&] {
        CString message;
        message.Format(L"[OnDevStatus] channel[%ld] status[%d]", channel, status);
        Utilities::WriteException(message, L"OnDevStatus");
        const HostStatusCallback callback = _DeviceStatusCallback;
        if (callback) {
            callback(channel, status);
        }
    });
}

void CPlaybackCB::OnPlayStatus(LONG channel, LONG status) {
    GuardCException(L"OnPlayStatus", [&] {
        CString message;
        message.Format(L"[OnPlayStatus] channel[%ld] status[%d]", channel, status);
        Utilities::WriteException(message, L"OnPlayStatus");
        _LastPlayStatus.store(status);
        const HostStatusCallback callback = _PlayStatusCallback;
        if (callback) {
            callback(channel, status);
        }
    });
}

void CPlaybackCB::OnMP4DownloadStatus(LONG status, const char* fileName) {
    GuardCException(L"OnMP4DownloadStatus", [&] {
        const std::wstring wideName = WideFromAnsi(fileName);
        CString message;
        message.Format(L"[OnMP4DownloadStatus] status[%ld] fileName[%s]", status, wideName);
        Utilities::WriteException(message, L"OnMP4DownloadStatus");
        // The host gets the library's own text, not the widened copy.
        const HostTextCallback callback = _MP4DownloadStatusCallback;
        if (callback) {
            callback(status, fileName);
        }
    });
}
