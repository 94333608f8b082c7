// CPlaybackCB: the event sink through which the video library reports back.
// It implements the library's two callback interfaces (IAppListener first,
// IAppCallBack second, so a CPlaybackCB* is also its IAppListener*), logs
// device, play and clip download events, remembers the last play status and
// passes each of the four handled events to the host's function.
//
// Threads: handlers run on whichever thread the library delivers on, and
// call the host there, with the context each callback carries;
// _LastPlayStatus is read from other threads. The sink does not own the
// host's functions or what their contexts point to. Its owner creates it on the heap and
// deletes it, after the Vidrex that calls it; a caller holding only one of
// its two views destroys the whole sink through that view's slot 0.
#pragma once

#include <atomic>

#include "playback/host_callbacks.h"
#include "sdk/app_listener.h"

class CPlaybackCB final : public IAppListener, public IAppCallBack {
  public:
    // The playback session's sink.
    CPlaybackCB(HostStatusCallback playStatus, HostStatusCallback deviceStatus,
                HostTextCallback errorStatus);
    // The clip exporter's sink.
    CPlaybackCB(HostTextCallback errorStatus, HostStatusCallback deviceStatus,
                HostTextCallback mp4DownloadStatus);
    ~CPlaybackCB();

    CPlaybackCB(const CPlaybackCB&) = delete;
    CPlaybackCB& operator=(const CPlaybackCB&) = delete;

    // Slot 0 of both views: destroys the whole sink, and frees it when bit 0
    // of flags is set (kDeletingDestructorFreesMemory). Returns this.
    void* ScalarDeletingDestructor(unsigned flags) override;

    void OnError(LONG error, const char* description) override;
    void OnDevStatus(LONG channel, LONG status) override;
    void OnPlayStatus(LONG channel, LONG status) override;
    void OnMP4DownloadStatus(LONG status, const char* fileName) override;

    // Status of the last OnPlayStatus; -1 until the first one.
    std::atomic<std::int32_t> _LastPlayStatus{-1};
    static_assert(std::atomic<std::int32_t>::is_always_lock_free,
                  "the play status is shared between threads as one whole 32-bit value");

  private:
    HostStatusCallback _PlayStatusCallback;
    HostStatusCallback _DeviceStatusCallback;
    HostTextCallback _MP4DownloadStatusCallback;
    HostTextCallback _ErrorStatusCallback;
};
