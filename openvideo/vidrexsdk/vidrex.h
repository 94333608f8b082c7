// The library's Vidrex: one connection to a device of the device file, with
// at most one stream (live or archive, one channel) and at most one MP4
// download at a time. Live video of a channel that names a live source (a
// camera, a media file) comes from that source (LiveStream); everything
// else is the test pattern.
//
// Threads: every operation may be called from any thread; a mutex guards the
// object's state, and no lock is held while a listener runs. Events are
// delivered on this object's own event thread (EventDispatcher); the test
// pattern is drawn on a thread per open stream, a live source played on a
// thread of its own, a download made on its own worker. A listener may call
// any operation of this object from inside an event, DeleteVidrex included.
// After DeleteVidrex returns, no event is delivered. Close never waits on the
// network; DeleteVidrex waits for the threads of closed live sources, which
// end within FFmpeg's poll of the network (about 100 ms).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_stream.h"
#include "audio/audio_sink.h"
#include "clips/clip_download.h"
#include "devices/device_catalog.h"
#include "events/event_dispatcher.h"
#include "live/live_stream.h"
#include "pattern/playback_clock.h"
#include "pattern/ticker.h"
#include "recordings/recording_set.h"
#include "sdk/vidrex.h"

namespace vidrexsdk {

class Vidrex final : public ::Vidrex {
  public:
    Vidrex();
    // Stops event delivery first, then the stream and any download.
    ~Vidrex();

    LONG GetConnectStatus() override;
    void Close() override;
    LONG SetDeviceType(LONG deviceType) override;
    LONG SetIPAddress(const char* address) override;
    LONG SetPort(LONG port) override;
    LONG GetOpenStatus() override;
    LONG SetUserName(const char* userName) override;
    LONG SetPassword(const char* password) override;
    LONG Op40(LONG value) override;
    LONG Op44(IAppListener* listener) override;
    LONG Op68(void*) override { return kOkResult; }
    LONG Op69(void*) override { return kOkResult; }
    void GetFrameTime(SVIDEO_FRAMETIME* frameTime) override;
    LONG OpenLive(LONG channel, LONG& out, LONG flag, IAppCallBack* callBack) override;
    LONG OpenArchive(LONG channel, const char* time, LONG& out, LONG flag,
                     IAppCallBack* callBack) override;
    LONG PlayControl(LONG command, LONG parameter, LONG& out, LONG flag,
                     IAppCallBack* callBack) override;
    LONG GetPlayState() override;
    LONG SetDisplayWindow(HWND window) override;
    void Op82() override {}
    LONG CapturePicture(::VidrexPicture* picture) override;
    LONG GetAdapterCount() override;
    LONG GetAdapterName(LONG index, char* buffer, LONG bufferSize) override;
    LONG SelectAdapter(LONG index) override;
    LONG SetExportListener(IAppListener* listener) override;
    LONG Op192(LONG) override { return kOkResult; }
    LONG Op194(LONG) override { return kOkResult; }
    LONG Op196(LONG) override { return kOkResult; }
    LONG Op198(LONG) override { return kOkResult; }
    LONG SetDisplayHeight(LONG pixels) override;
    LONG SetDisplayWidth(LONG pixels) override;
    LONG SetDigitalZoom(LONG scale) override;
    LONG Op224(LONG) override { return kOkResult; }
    LONG Op236(LONG) override { return kOkResult; }
    LONG Op248(LONG) override { return kOkResult; }
    LONG Op250(LONG) override { return kOkResult; }
    LONG Op256(LONG) override { return kOkResult; }
    LONG Op266(LONG) override { return kOkResult; }
    LONG Op298(LONG) override { return kOkResult; }
    LONG Op302(IAppListener*) override { return kOkResult; }
    LONG Op303(void*) override { return kOkResult; }
    LONG Op304(void*, LONG) override { return kOkResult; }
    LONG MP4Download(LONG channel, LONG start, const char* startTime, LONG startIsDst,
                     const char* endTime, LONG endIsDst, VIDEO_FORMAT format,
                     const char* fileName) override;
    LONG SetAudioStream(BOOL on) override;
    LONG SetAudioRcvVolumeLevel(LONG level) override;
    LONG SetAudioRcvMute(LONG value) override;
    LONG SetAudioSendVolumeLevel(LONG level) override;
    LONG SetAudioSendMute(LONG value) override;
    LONG Op362(void*) override { return kOkResult; }
    LONG Op366(void*) override { return kOkResult; }

    // VidrexGetStreamCounters.
    LONG StreamCounters(VidrexStreamCounters& counters);

  private:
    static constexpr LONG kOkResult = 0;

    struct Stream {
        std::uint64_t id = 0;
        LONG channel = 0;
        std::shared_ptr<const Device> device;
        PlaybackClock clock;
        // Live video of a channel with a live source; null for the pattern.
        std::unique_ptr<LiveStream> live;
        // Archive video of a channel's recordings folder; shared so a single
        // frame is waited for without the lock.
        std::shared_ptr<ArchiveStream> archive;
    };

    // Threads that must be stopped once the lock is released: they take the
    // lock themselves.
    struct Retired {
        std::unique_ptr<Ticker> ticker;
        std::unique_ptr<ClipDownload> download;
        std::vector<std::unique_ptr<LiveStream>> endedLive;  // their threads are done
        std::shared_ptr<ArchiveStream> archive;
    };

    void PostPlayStatus(LONG channel, LONG status);
    void PostDevStatus(LONG channel, LONG status);
    void PostError(EventRoute route, LONG error, std::string description);
    void PostDownloadFailure(LONG error, std::string description, const char* fileName);
    // AudioProblemReport's entry: posts an OnError on the main route.
    static void ReportAudioProblem(void* context, LONG code, const std::string& description);

    template <typename Field, typename Value>
    LONG ChangeSetting(Field& field, Value value);
    // These need mutex_ held. A failed login gives its description in
    // `problem`, or, reporting, in an OnError.
    LONG LogInLocked(std::string& problem);
    LONG LogInOrReportLocked();
    void LogOutLocked();
    LONG OpenStream(LONG channel, const char* time, LONG& out);
    // Archive video of a recordings folder. Never under mutex_: the folder is
    // read and the first frame decoded before the stream replaces the last.
    LONG OpenRecordings(LONG channel, const char* time, const ChannelRecords& records,
                        std::shared_ptr<const Device> device, LONG& out);
    static LONG PlayControlArchive(Vidrex& vidrex, const std::shared_ptr<ArchiveStream>& archive,
                                   LONG channel, LONG command, LONG parameter, LONG& out);
    // `reportStopped`: the stream ends (OnPlayStatus kStopped), rather than
    // being replaced by another.
    Retired CloseStreamLocked(bool reportStopped = true);
    // Starts the live source of `records` as the stream's live video.
    std::unique_ptr<LiveStream> StartLiveLocked(LONG channel, const ChannelRecords& records);
    // Lets a live stream's thread end on its own; it is waited for when the
    // next stream opens or this object goes.
    void RetireLocked(std::unique_ptr<LiveStream> live, Retired& retired);
    LONG PlayControlLiveLocked(LONG command, LONG parameter, LONG& out);
    void CheckEdgeLocked(Instant now);
    // The channel's recordings folder as it is now; files that cannot be
    // read are reported on `route`, once each. Never under mutex_.
    std::shared_ptr<const RecordingSet> ScanRecordings(const ChannelRecords& records,
                                                       EventRoute route);
    void Tick(std::uint64_t streamId);

    // First member: the event thread outlives every thread that posts to it.
    EventDispatcher events_;

    // Held by a tick while it draws, taken before mutex_ (never the other way
    // round), so SetDisplayWindow can wait for a frame in flight.
    std::mutex presentMutex_;
    std::mutex mutex_;
    // Guarded by mutex_:
    DeviceSettings settings_;
    std::shared_ptr<const Device> loggedIn_;
    std::optional<Stream> stream_;
    std::uint64_t lastStreamId_ = 0;
    std::unique_ptr<Ticker> ticker_;  // ticks for stream_
    std::unique_ptr<ClipDownload> download_;
    // Stopped live streams whose threads are still ending.
    std::vector<std::unique_ptr<LiveStream>> retiredLive_;
    HWND window_ = nullptr;
    LONG zoomScale_ = 10;
    LONG displayWidth_ = 1280;
    LONG displayHeight_ = 720;
    LONG selectedAdapter_ = 0;
    // Shared with the audio path of every stream this object opens.
    const std::shared_ptr<AudioControls> audio_ = std::make_shared<AudioControls>();
    LONG sendLevel_ = 100;
    LONG sendMute_ = 0;

    std::mutex reportedMutex_;
    std::set<std::string> reportedProblems_;  // folder/file; guarded by reportedMutex_
};

}  // namespace vidrexsdk
