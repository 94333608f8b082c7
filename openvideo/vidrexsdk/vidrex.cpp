/*
 * Plays one stream at a time for a host program, answers with result codes and posts status
 * changes and errors to listeners through events_. A stream is a live source, a recordings folder
 * or a drawn pattern; the first two run in objects of their own, while the pattern is a
 * PlaybackClock that a Ticker draws through Tick. mutex_ guards the login, the stream and the
 * display settings, and methods ending in Locked expect it to be held. What a call closes is moved
 * into a Retired, as a rule declared before the lock guard so that it is destroyed after the
 * unlock.
 */
#include "vidrex.h"

#include <cstring>
#include <utility>

#include "clips/pattern_clip.h"
#include "clips/recording_clip.h"
#include "devices/time_text.h"
#include "live/source_request.h"
#include "pattern/frame_renderer.h"
#include "picture/vidrex_picture.h"
#include "present/window_presenter.h"
#include "recordings/recordings_folder.h"
#include "vidrexsdk.h"

namespace vidrexsdk {
namespace {

// About fifteen frames a second in the window.
constexpr std::chrono::milliseconds kRenderPeriod{66};
constexpr const char* kAdapterName = "Simulated display adapter";
constexpr LONG kMinZoom = 10;
constexpr LONG kMaxZoom = 80;

std::string Quoted(const char* text) {
    if (text == nullptr) {
        return "(null)";
    }
    // Enough of the host's text to recognise it, never all of it.
    std::string quoted(text, strnlen(text, 64));
    return "\"" + quoted + "\"";
}

bool InRange(LONG value, LONG low, LONG high) {
    return low <= value && value <= high;
}

}  // namespace

Vidrex::Vidrex() {
    // The streams' audio reports what it meets (no audio device) as errors.
    audio_->problems = AudioProblemReport{&Vidrex::ReportAudioProblem, this};
}

Vidrex::~Vidrex() {
    events_.Stop();
    // Filled under the lock but destroyed after it. A tick may be waiting for mutex_ at this
    // moment, so waiting for the ticker while holding the lock could block both for good. The
    // locals also go before the members do, and so before events_, which the streams and the
    // download report to.
    Retired retired;
    std::vector<std::unique_ptr<LiveStream>> closing;
    {
        const std::lock_guard lock(mutex_);
        retired = CloseStreamLocked();
        retired.download = std::move(download_);
        closing.swap(retiredLive_);
    }
    // Each was stopped when it was retired; this waits for their threads.
    closing.clear();
}

// ---- events ----

void Vidrex::PostPlayStatus(LONG channel, LONG status) {
    events_.Post(EventRoute::kMain,
                 [channel, status](IAppListener& l) { l.OnPlayStatus(channel, status); });
}

void Vidrex::PostDevStatus(LONG channel, LONG status) {
    events_.Post(EventRoute::kMain,
                 [channel, status](IAppListener& l) { l.OnDevStatus(channel, status); });
}

// The text is moved into the event, which owns it until the listener has been called, so the
// c_str() pointer is valid during the call and a listener that wants to keep the text must copy
// it.
void Vidrex::PostError(EventRoute route, LONG error, std::string description) {
    events_.Post(route, [error, description = std::move(description)](IAppListener& l) {
        l.OnError(error, description.c_str());
    });
}

// Posts two events, first the error with its description and then the failed status with the file
// name, both on the export route. It takes no lock on mutex_, so it works with or without that
// held; MP4Download calls it both ways. A null file name arrives as an empty text.
void Vidrex::PostDownloadFailure(LONG error, std::string description, const char* fileName) {
    PostError(EventRoute::kExport, error, std::move(description));
    events_.Post(EventRoute::kExport,
                 [name = std::string(fileName != nullptr ? fileName : "")](IAppListener& l) {
                     l.OnMP4DownloadStatus(kDownloadFailed, name.c_str());
                 });
}

void Vidrex::ReportAudioProblem(void* context, LONG code, const std::string& description) {
    static_cast<Vidrex*>(context)->PostError(EventRoute::kMain, code, description);
}

// ---- device and login ----

template <typename Field, typename Value>
LONG Vidrex::ChangeSetting(Field& field, Value value) {
    const std::lock_guard lock(mutex_);
    // Setting a value again changes nothing and keeps the login, so a host may repeat its settings
    // before each open. A changed value ends the login but not the open stream, which holds its
    // own pointer to the device it was opened on.
    if (!(field == value)) {
        field = std::move(value);
        // A login holds for the settings it was made with.
        LogOutLocked();
    }
    return kOk;
}

LONG Vidrex::SetDeviceType(LONG deviceType) {
    return ChangeSetting(settings_.type, deviceType);
}
LONG Vidrex::SetIPAddress(const char* address) {
    // Null is stored as an empty text, because a std::string must not be built from a null
    // pointer.
    return ChangeSetting(settings_.address, std::string(address != nullptr ? address : ""));
}
LONG Vidrex::SetPort(LONG port) {
    return ChangeSetting(settings_.port, port);
}
LONG Vidrex::SetUserName(const char* userName) {
    return ChangeSetting(settings_.userName, std::string(userName != nullptr ? userName : ""));
}
LONG Vidrex::SetPassword(const char* password) {
    return ChangeSetting(settings_.password, SecretText(password));
}

// Tests the current settings with a login of its own, and neither touches loggedIn_ nor posts an
// event. It works on a copy of the settings because opening a camera can last until its timeout,
// and other calls would wait for the lock meanwhile.
LONG Vidrex::GetConnectStatus() {
    DeviceSettings settings;
    {
        const std::lock_guard lock(mutex_);
        settings = settings_;
    }
    const LoginAnswer answer = LogIn(settings);
    switch (answer.result) {
        case kOk:
            break;
        case kLoginRefused:
            return kConnectRefused;
        default:
            return kConnectUnknown;
    }
    const ChannelRecords* live = answer.device->FirstLiveChannel();
    if (live == nullptr) {
        return kConnected;
    }
    // A real attempt: the camera (or the file) has to give a playable video
    // stream within its timeout.
    InterruptGate gate;
    InputFailure failure;
    if (MediaInput::Open(RequestFor(*live->live, *answer.device), gate, failure)) {
        return kConnected;
    }
    return failure.problem == InputProblem::kRefused ? kConnectRefused : kConnectNoAnswer;
}

LONG Vidrex::GetOpenStatus() {
    const std::lock_guard lock(mutex_);
    return loggedIn_ ? kOpen : kNotOpen;
}

// Does nothing when a login already holds, so kDeviceConnected is posted once per login. On
// failure it posts nothing and hands the text back in `problem`, which lets the caller choose the
// route: LogInOrReportLocked takes the main one, MP4Download the export one.
LONG Vidrex::LogInLocked(std::string& problem) {
    if (loggedIn_) {
        return kOk;
    }
    LoginAnswer answer = LogIn(settings_);
    if (answer.result != kOk) {
        problem = std::move(answer.description);
        return answer.result;
    }
    loggedIn_ = std::move(answer.device);
    PostDevStatus(0, kDeviceConnected);
    return kOk;
}

LONG Vidrex::LogInOrReportLocked() {
    std::string problem;
    const LONG result = LogInLocked(problem);
    if (result != kOk) {
        PostError(EventRoute::kMain, result, std::move(problem));
    }
    return result;
}

// The disconnect is posted only if there was a login, so calling this twice reports it once.
// Holders of the shared device pointer keep their device.
void Vidrex::LogOutLocked() {
    if (loggedIn_) {
        loggedIn_.reset();
        PostDevStatus(0, kDeviceDisconnected);
    }
}

// Here 1 logs in, 0 logs out and any other value is refused with the login left as it was. Logging
// in while logged in, or out while logged out, returns kOk without an event.
LONG Vidrex::Op40(LONG value) {
    const std::lock_guard lock(mutex_);
    if (value == 1) {
        return LogInOrReportLocked();
    }
    if (value == 0) {
        LogOutLocked();
        return kOk;
    }
    return kInvalidArgument;
}

LONG Vidrex::Op44(IAppListener* listener) {
    // The old listener has to be read before it is replaced. The new one is in place before
    // loggedIn_ is looked at, so a login on another thread is either posted after the change or
    // seen by the check below, and not missed. Registering the same listener again posts nothing
    // extra.
    const bool changed = events_.Listener(EventRoute::kMain) != listener;
    events_.SetListener(EventRoute::kMain, listener);
    const std::lock_guard lock(mutex_);
    // A new listener learns at once that the device is connected, since the
    // login may have happened before it was registered.
    if (changed && listener != nullptr && loggedIn_) {
        PostDevStatus(0, kDeviceConnected);
    }
    return kOk;
}

LONG Vidrex::SetExportListener(IAppListener* listener) {
    events_.SetListener(EventRoute::kExport, listener);
    return kOk;
}

// ---- streams ----

LONG Vidrex::OpenLive(LONG channel, LONG& out, LONG /*flag*/, IAppCallBack* /*callBack*/) {
    return OpenStream(channel, nullptr, out);
}

LONG Vidrex::OpenArchive(LONG channel, const char* time, LONG& out, LONG /*flag*/,
                         IAppCallBack* /*callBack*/) {
    if (time == nullptr) {
        PostError(EventRoute::kMain, kBadTimeText, "no archive time given");
        return kBadTimeText;
    }
    // `records` points into the device, so the shared pointer is kept with it: another thread may
    // log out once the lock is released, and the channel data has to outlive that.
    std::shared_ptr<const Device> device;
    const ChannelRecords* records = nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (LogInOrReportLocked() == kOk) {
            device = loggedIn_;
            records = device->FindChannel(channel);
        }
    }
    // A channel with a recordings folder plays from its files; one without goes to OpenStream,
    // which also reports a channel that was not found.
    if (records != nullptr && !records->recordingsFolder.empty()) {
        return OpenRecordings(channel, time, *records, std::move(device), out);
    }
    return OpenStream(channel, time, out);
}

LONG Vidrex::OpenRecordings(LONG channel, const char* time, const ChannelRecords& records,
                            std::shared_ptr<const Device> device, LONG& out) {
    const auto position = ParseTimeText(time);
    if (!position) {
        PostError(EventRoute::kMain, kBadTimeText,
                  "time " + Quoted(time) + " is not of the form YYYY-MM-DD HH:MM:SS");
        return kBadTimeText;
    }
    // Scanning the folder and opening the archive below are done without mutex_, so other calls
    // need not wait for disk reads and decoding. A stream already open is left alone meanwhile and
    // is closed only when the new one is ready.
    auto recordings = ScanRecordings(records, EventRoute::kMain);
    const Micros start = *position * kMicrosPerMilli;
    if (!recordings->StretchAt(start)) {
        PostError(EventRoute::kMain, kOutsideRecordings,
                  "time " + std::string(time) + " is outside the recordings of channel " +
                      std::to_string(channel));
        return kOutsideRecordings;
    }
    ArchiveStreamSettings settings;
    settings.channel = channel;
    settings.recordings = std::move(recordings);
    settings.start = start;
    {
        const std::lock_guard lock(mutex_);
        settings.window = window_;
        settings.zoomScale = zoomScale_;
    }
    // The stream reports nothing once it is stopped, which happens before
    // this object (and its dispatcher) goes.
    ArchiveStreamReports reports;
    reports.playStatus = [this, channel](LONG status) { PostPlayStatus(channel, status); };
    reports.error = [this](LONG error, std::string description) {
        PostError(EventRoute::kMain, error, std::move(description));
    };
    std::string problem;
    std::shared_ptr<ArchiveStream> archive =
        ArchiveStream::Open(std::move(settings), std::move(reports), problem);
    if (!archive) {
        PostError(EventRoute::kMain, kUnreadableRecording,
                  "channel " + std::to_string(channel) + " at " + time + ": " + problem);
        return kUnreadableRecording;
    }
    Retired retired;
    const std::lock_guard lock(mutex_);
    // The false holds back the kStopped report, as the host is told of the switch by the kPlaying
    // posted below.
    retired = CloseStreamLocked(false);
    // The window may have changed while the first frame was decoded.
    archive->SetWindow(window_);
    archive->SetZoom(zoomScale_);
    const std::uint64_t id = ++lastStreamId_;
    // The clock is only a filler here, one millisecond long. The play state and the frame time are
    // taken from the archive, and CheckEdgeLocked passes over a stream that has one.
    stream_ = Stream{
        id,
        channel,
        std::move(device),
        PlaybackClock::Archive(TimeRange{*position, *position + 1}, *position, Instant::Now()),
        nullptr,
        std::move(archive)};
    PostPlayStatus(channel, kPlaying);
    out = kPlaying;
    return kOk;
}

// A null time opens live video.
LONG Vidrex::OpenStream(LONG channel, const char* time, LONG& out) {
    // Every refusal in this method comes before CloseStreamLocked, so a failed login or a wrong
    // channel or time leaves the stream already open untouched.
    Retired retired;
    const std::lock_guard lock(mutex_);
    const LONG login = LogInOrReportLocked();
    if (login != kOk) {
        return login;
    }
    const ChannelRecords* records = loggedIn_->FindChannel(channel);
    if (records == nullptr) {
        PostError(EventRoute::kMain, kUnknownChannel,
                  "channel " + std::to_string(channel) + " is not on the device " +
                      loggedIn_->address + ":" + std::to_string(loggedIn_->port));
        return kUnknownChannel;
    }
    const Instant now = Instant::Now();
    std::optional<PlaybackClock> clock;
    if (time == nullptr) {
        clock = PlaybackClock::Live(loggedIn_->utcOffsetSeconds, now);
        // A channel with a live source starts as kConnecting, and the stream posts its further
        // states itself. A channel without one drops through to the pattern below, on the live
        // clock, and is kPlaying at once.
        if (records->live) {
            retired = CloseStreamLocked();
            const std::uint64_t id = ++lastStreamId_;
            // Owned by name until the record takes it: the static analyzer
            // loses a temporary's owner through the optional's assignment.
            std::unique_ptr<LiveStream> live = StartLiveLocked(channel, *records);
            stream_ = Stream{id, channel, loggedIn_, *clock, std::move(live), nullptr};
            PostPlayStatus(channel, kConnecting);
            out = kConnecting;
            return kOk;
        }
    } else {
        const auto position = ParseTimeText(time);
        if (!position) {
            PostError(EventRoute::kMain, kBadTimeText,
                      "time " + Quoted(time) + " is not of the form YYYY-MM-DD HH:MM:SS");
            return kBadTimeText;
        }
        const auto recording = records->RecordingAt(*position);
        if (!recording) {
            PostError(EventRoute::kMain, kOutsideRecordings,
                      "time " + std::string(time) + " is outside the recordings of channel " +
                          std::to_string(channel));
            return kOutsideRecordings;
        }
        clock = PlaybackClock::Archive(*recording, *position, now);
    }
    // The stream being replaced stops ticking once the lock is released
    // (its ticks find a different stream id until then).
    retired = CloseStreamLocked(false);
    // A fresh number for each stream, so that a tick left over from an earlier one does not match.
    // With stream 7 replaced by stream 8, a tick carrying 7 finds 8 and returns without drawing.
    const std::uint64_t id = ++lastStreamId_;
    stream_ = Stream{id, channel, loggedIn_, *clock, nullptr, nullptr};
    ticker_ = std::make_unique<Ticker>(kRenderPeriod, [this, id] { Tick(id); });
    PostPlayStatus(channel, kPlaying);
    out = kPlaying;
    return kOk;
}

// Detaches the stream without destroying it: a live or archive stream is told to stop here, while
// the objects travel out in the result and are destroyed by the caller. The caller should keep the
// result until mutex_ is released, since a tick in progress needs that mutex to finish. With no
// stream open, nothing is posted.
Vidrex::Retired Vidrex::CloseStreamLocked(bool reportStopped) {
    Retired retired;
    retired.ticker = std::move(ticker_);
    if (stream_) {
        if (stream_->live) {
            RetireLocked(std::move(stream_->live), retired);
        }
        if (stream_->archive) {
            stream_->archive->Stop();
            retired.archive = std::move(stream_->archive);
        }
        if (reportStopped) {
            PostPlayStatus(stream_->channel, kStopped);
        }
        stream_.reset();
    }
    return retired;
}

std::unique_ptr<LiveStream> Vidrex::StartLiveLocked(LONG channel, const ChannelRecords& records) {
    LiveStreamSettings settings;
    settings.channel = channel;
    settings.request = RequestFor(*records.live, *loggedIn_);
    settings.shownSource = ShownSource(*records.live);
    settings.audio = audio_;
    settings.window = window_;
    settings.zoomScale = zoomScale_;
    // The stream reports nothing once it is stopped, which happens before
    // this object (and its dispatcher) goes.
    LiveStreamReports reports;
    reports.playStatus = [this, channel](LONG status) { PostPlayStatus(channel, status); };
    reports.deviceStatus = [this, channel](LONG status) { PostDevStatus(channel, status); };
    reports.error = [this](LONG error, std::string description) {
        PostError(EventRoute::kMain, error, std::move(description));
    };
    return std::make_unique<LiveStream>(std::move(settings), std::move(reports));
}

// Stopping does not wait for the thread, so the stream is parked in retiredLive_ until Ended()
// says it is done. Each call also sweeps streams parked earlier: with two parked and one of them
// ended, that one moves to `retired` for destruction and the other stays for the next sweep or the
// destructor.
void Vidrex::RetireLocked(std::unique_ptr<LiveStream> live, Retired& retired) {
    live->Stop();
    retiredLive_.push_back(std::move(live));
    for (auto it = retiredLive_.begin(); it != retiredLive_.end();) {
        if ((*it)->Ended()) {
            retired.endedLive.push_back(std::move(*it));
            it = retiredLive_.erase(it);
        } else {
            ++it;
        }
    }
}

// Ends the stream and the MP4 download but keeps the login, the window and the settings, so the
// next open can go ahead without them being set again.
void Vidrex::Close() {
    Retired retired;
    const std::lock_guard lock(mutex_);
    retired = CloseStreamLocked();
    retired.download = std::move(download_);
}

void Vidrex::CheckEdgeLocked(Instant now) {
    // Recordings find their edges themselves; the clock is the pattern's.
    if (stream_ && !stream_->archive && stream_->clock.CheckEdge(now)) {
        PostPlayStatus(stream_->channel, kAtEdge);
    }
}

LONG Vidrex::PlayControl(LONG command, LONG parameter, LONG& out, LONG /*flag*/,
                         IAppCallBack* /*callBack*/) {
    if (command != kCommandStop) {
        // The archive is copied out and driven without mutex_, because a step waits for its frame
        // to be shown and would hold up other calls. The shared pointer keeps the stream alive if
        // another thread closes it meanwhile. A stop is left to the code below, as it has to clear
        // stream_.
        std::shared_ptr<ArchiveStream> archive;
        LONG channel = 0;
        {
            const std::lock_guard lock(mutex_);
            if (stream_ && stream_->archive) {
                archive = stream_->archive;
                channel = stream_->channel;
            }
        }
        if (archive) {
            return PlayControlArchive(*this, archive, channel, command, parameter, out);
        }
    }
    Retired retired;
    const std::lock_guard lock(mutex_);
    if (command == kCommandStop) {
        retired = CloseStreamLocked();
        out = kStopped;
        return kOk;
    }
    if (!stream_) {
        return kNoStream;
    }
    if (stream_->live) {
        return PlayControlLiveLocked(command, parameter, out);
    }
    const Instant now = Instant::Now();
    // Done before the state is read, so that an edge reached since the last tick is posted as
    // kAtEdge and not mistaken for a change made by this command.
    CheckEdgeLocked(now);
    PlaybackClock& clock = stream_->clock;
    const LONG before = clock.State();
    const bool live = clock.IsLive();
    switch (command) {
        case kCommandPause:
            clock.Pause(now);
            break;
        case kCommandPlay:
        case kCommandRewind:
            if (!InRange(parameter, 1, kMaxSpeed)) {
                return kInvalidArgument;
            }
            if (live && (command == kCommandRewind || parameter != 1)) {
                return kNotOnLive;
            }
            // The sign carries the direction: a rewind with parameter 1 plays at -1.
            clock.Play(command == kCommandPlay ? parameter : -parameter, now);
            break;
        case kCommandNextFrame:
        case kCommandPrevFrame:
            if (live) {
                return kNotOnLive;
            }
            clock.Step(command == kCommandNextFrame ? 1 : -1, now);
            break;
        default:
            return kInvalidArgument;
    }
    if (clock.State() != before) {
        PostPlayStatus(stream_->channel, clock.State());
    }
    out = clock.State();
    return kOk;
}

// Runs without mutex_, unlike PlayControlLiveLocked, so it must use only the archive and channel
// passed in and not stream_, which another thread may have changed. PostPlayStatus needs no lock.
LONG Vidrex::PlayControlArchive(Vidrex& vidrex, const std::shared_ptr<ArchiveStream>& archive,
                                LONG channel, LONG command, LONG parameter, LONG& out) {
    const LONG before = archive->PlayState();
    switch (command) {
        case kCommandPause:
            archive->Pause();
            break;
        case kCommandPlay:
        case kCommandRewind:
            if (!InRange(parameter, 1, kMaxSpeed)) {
                return kInvalidArgument;
            }
            archive->Play(command == kCommandPlay ? parameter : -parameter);
            break;
        case kCommandNextFrame:
        case kCommandPrevFrame:
            // Returns once the frame is shown, so the frame time that follows
            // is that frame's.
            archive->Step(command == kCommandNextFrame ? 1 : -1);
            break;
        default:
            return kInvalidArgument;
    }
    const LONG after = archive->PlayState();
    if (after != before) {
        vidrex.PostPlayStatus(channel, after);
    }
    out = after;
    return kOk;
}

LONG Vidrex::PlayControlLiveLocked(LONG command, LONG parameter, LONG& out) {
    const Instant now = Instant::Now();
    switch (command) {
        case kCommandPause:
            // GetFrameTime reads this clock for live streams too, so it is paused and started
            // together with the stream. Otherwise the time given would run on during a pause.
            stream_->clock.Pause(now);
            stream_->live->Pause();
            break;
        case kCommandPlay:
            if (!InRange(parameter, 1, kMaxSpeed)) {
                return kInvalidArgument;
            }
            if (parameter != 1) {
                return kNotOnLive;
            }
            stream_->clock.Play(1, now);
            // Asked as soon as the host has seen the stream stop: the refused
            // stream's thread may still be on its way out.
            if (stream_->live->GaveUp()) {
                // Refused for good last time: playing again is a new try.
                Retired retired;
                // `retired` is destroyed while PlayControl still holds mutex_. That brings no wait
                // for a running thread, because RetireLocked puts only live streams in it that
                // have ended; one still running stays in retiredLive_.
                RetireLocked(std::move(stream_->live), retired);
                stream_->live = StartLiveLocked(stream_->channel,
                                                *stream_->device->FindChannel(stream_->channel));
                PostPlayStatus(stream_->channel, kConnecting);
            } else {
                stream_->live->Resume();
            }
            break;
        case kCommandRewind:
            if (!InRange(parameter, 1, kMaxSpeed)) {
                return kInvalidArgument;
            }
            return kNotOnLive;
        case kCommandNextFrame:
        case kCommandPrevFrame:
            return kNotOnLive;
        default:
            return kInvalidArgument;
    }
    out = stream_->live->PlayState();
    return kOk;
}

LONG Vidrex::GetPlayState() {
    const std::lock_guard lock(mutex_);
    if (!stream_) {
        return kStopped;
    }
    if (stream_->live) {
        return stream_->live->PlayState();
    }
    if (stream_->archive) {
        return stream_->archive->PlayState();
    }
    CheckEdgeLocked(Instant::Now());
    return stream_->clock.State();
}

void Vidrex::GetFrameTime(SVIDEO_FRAMETIME* frameTime) {
    if (frameTime == nullptr) {
        return;
    }
    // Zeroed first, so the text is empty when no stream is open. Together with copying at most one
    // byte less than the buffer holds, this keeps the text terminated, as strncpy adds no
    // terminator to a text that fills its limit.
    std::memset(frameTime, 0, sizeof *frameTime);
    const std::lock_guard lock(mutex_);
    if (stream_) {
        const Instant now = Instant::Now();
        CheckEdgeLocked(now);
        const std::string text =
            FormatTimeText(stream_->archive ? stream_->archive->FrameTime() / kMicrosPerMilli
                                            : stream_->clock.Position(now));
        std::strncpy(frameTime->text, text.c_str(), sizeof frameTime->text - 1);
        frameTime->value = stream_->device->utcOffsetSeconds;
    } else if (loggedIn_) {
        frameTime->value = loggedIn_->utcOffsetSeconds;
    }
}

// ---- display ----

void Vidrex::Tick(std::uint64_t streamId) {
    // presentMutex_ is taken before mutex_ here and held through the drawing. No method may ask
    // for it while holding mutex_, or the two could wait for each other; SetDisplayWindow gives up
    // mutex_ before it takes this one.
    const std::lock_guard presenting(presentMutex_);
    FrameSpec spec;
    HWND window = nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (!stream_ || stream_->id != streamId) {
            return;
        }
        const Instant now = Instant::Now();
        // Placed before the window is looked at, so reaching an edge is posted even when there is
        // no window to draw into.
        CheckEdgeLocked(now);
        window = window_;
        spec.channel = stream_->channel;
        spec.time = stream_->clock.Position(now);
        spec.zoomScale = zoomScale_;
    }
    if (window == nullptr) {
        return;
    }
    // The window belongs to the host's thread; it is never touched under the
    // lock, so a window procedure may call into this object.
    const auto size = WindowClientSize(window);
    if (!size) {
        const std::lock_guard lock(mutex_);
        // The host may have set another window since this one was read, and that one must stay. A
        // window without a client size is forgotten, so later ticks return early.
        if (window_ == window) {
            window_ = nullptr;
        }
        return;
    }
    spec.width = size->width;
    spec.height = size->height;
    PresentFrame(window, RenderFrame(spec));
}

LONG Vidrex::SetDisplayWindow(HWND window) {
    if (window != nullptr && !WindowClientSize(window)) {
        return kInvalidWindow;
    }
    {
        const std::lock_guard lock(mutex_);
        window_ = window;
        if (stream_ && stream_->live) {
            stream_->live->SetWindow(window);
        }
        if (stream_ && stream_->archive) {
            stream_->archive->SetWindow(window);
        }
    }
    // A frame being drawn into the previous window is finished before this
    // returns, so the host may destroy or reuse that window at once.
    const std::lock_guard presenting(presentMutex_);
    return kOk;
}

LONG Vidrex::SetDisplayWidth(LONG pixels) {
    // The width and height set here only shape the picture CapturePicture draws of the pattern.
    // Ticks follow the client size of the window, and a live or recorded stream is captured at its
    // own size.
    if (!InRange(pixels, 16, 7680)) {
        return kInvalidArgument;
    }
    const std::lock_guard lock(mutex_);
    displayWidth_ = pixels;
    return kOk;
}

LONG Vidrex::SetDisplayHeight(LONG pixels) {
    if (!InRange(pixels, 16, 4320)) {
        return kInvalidArgument;
    }
    const std::lock_guard lock(mutex_);
    displayHeight_ = pixels;
    return kOk;
}

LONG Vidrex::SetDigitalZoom(LONG scale) {
    if (!InRange(scale, kMinZoom, kMaxZoom)) {
        return kInvalidArgument;
    }
    const std::lock_guard lock(mutex_);
    zoomScale_ = scale;
    if (stream_ && stream_->live) {
        stream_->live->SetZoom(scale);
    }
    if (stream_ && stream_->archive) {
        stream_->archive->SetZoom(scale);
    }
    return kOk;
}

LONG Vidrex::CapturePicture(::VidrexPicture* picture) {
    if (picture == nullptr) {
        return kInvalidArgument;
    }
    FrameSpec spec;
    {
        const std::lock_guard lock(mutex_);
        if (!stream_) {
            return kNoStream;
        }
        if (stream_->live || stream_->archive) {
            // The last decoded picture, at the stream's own size.
            FrameImage snapshot =
                stream_->live ? stream_->live->Snapshot() : stream_->archive->Snapshot();
            // A stream that has no decoded picture yet answers like no stream at all, and
            // `picture` is left as it was.
            if (snapshot.empty()) {
                return kNoStream;
            }
            static_cast<VidrexPicture*>(picture)->Hold(std::move(snapshot));
            return kOk;
        }
        const Instant now = Instant::Now();
        CheckEdgeLocked(now);
        // Only the values are gathered under the lock; the picture is drawn after it is released,
        // so ticks and other calls are not held up.
        spec = {displayWidth_, displayHeight_, stream_->channel, stream_->clock.Position(now),
                zoomScale_};
    }
    // Pictures come from GetVidrexPicture, as with the vendor's library.
    static_cast<VidrexPicture*>(picture)->Hold(RenderFrame(spec));
    return kOk;
}

LONG Vidrex::GetAdapterCount() {
    return 1;
}

LONG Vidrex::GetAdapterName(LONG index, char* buffer, LONG bufferSize) {
    if (index != 1 || buffer == nullptr || bufferSize <= 0) {
        return kInvalidArgument;
    }
    // One byte is kept for the terminator, and a name that does not fit is cut. A buffer of 8 gets
    // "Simulat" with the terminator at index 7; a buffer of 1 gets an empty text.
    const std::size_t room = static_cast<std::size_t>(bufferSize) - 1;
    const std::size_t length = std::min(room, std::strlen(kAdapterName));
    std::memcpy(buffer, kAdapterName, length);
    buffer[length] = '\0';
    return kOk;
}

LONG Vidrex::SelectAdapter(LONG index) {
    if (index != 1) {
        return kInvalidArgument;
    }
    const std::lock_guard lock(mutex_);
    selectedAdapter_ = index;
    return kOk;
}

// ---- audio ----

LONG Vidrex::SetAudioStream(BOOL on) {
    // The live streams were given this same audio_ object, so a change here or in the receive
    // setters below reaches a running stream without being passed on, and a later stream starts
    // with it.
    audio_->on = on != FALSE;
    return kOk;
}

LONG Vidrex::SetAudioRcvVolumeLevel(LONG level) {
    if (!InRange(level, 0, 100)) {
        return kInvalidArgument;
    }
    audio_->receiveLevel = level;
    return kOk;
}

LONG Vidrex::SetAudioRcvMute(LONG value) {
    if (!InRange(value, 0, 1)) {
        return kInvalidArgument;
    }
    audio_->receiveMuted = value != 0;
    return kOk;
}

LONG Vidrex::SetAudioSendVolumeLevel(LONG level) {
    if (!InRange(level, 0, 100)) {
        return kInvalidArgument;
    }
    const std::lock_guard lock(mutex_);
    sendLevel_ = level;
    return kOk;
}

LONG Vidrex::SetAudioSendMute(LONG value) {
    if (!InRange(value, 0, 1)) {
        return kInvalidArgument;
    }
    const std::lock_guard lock(mutex_);
    // Unmuting the send direction is the one request for the host's sound to
    // reach the device; a camera speaking plain RTSP, or a media file, has no
    // way back for it. The send level is only a setting (the player sets it
    // whenever it switches the audio), so it is stored, not refused.
    if (value == 0 && stream_ && stream_->live) {
        const ChannelRecords* records = stream_->device->FindChannel(stream_->channel);
        PostError(EventRoute::kMain, kNoTalkBack,
                  "channel " + std::to_string(stream_->channel) + ": talk-back is not possible: " +
                      ShownSource(*records->live) + " has no backchannel for the host's sound");
        return kNoTalkBack;
    }
    sendMute_ = value;
    return kOk;
}

// ---- clips ----

LONG Vidrex::MP4Download(LONG channel, LONG start, const char* startTime, LONG /*startIsDst*/,
                         const char* endTime, LONG /*endIsDst*/, VIDEO_FORMAT /*format*/,
                         const char* fileName) {
    Retired retired;
    if (start == kDownloadStop) {
        const std::lock_guard lock(mutex_);
        retired.download = std::move(download_);
        return kOk;
    }
    if (start != kDownloadStart) {
        return kInvalidArgument;
    }
    std::shared_ptr<const Device> device;
    const ChannelRecords* records = nullptr;
    {
        const std::lock_guard lock(mutex_);
        // A finished download stays in download_ until a new one, a stop or Close takes it away,
        // so its presence alone does not mean busy.
        if (download_ && !download_->Finished()) {
            PostDownloadFailure(kDownloadBusy, "an MP4 download is already running", fileName);
            return kDownloadBusy;
        }
        if (fileName == nullptr || *fileName == '\0') {
            PostDownloadFailure(kFileError, "no file name for the MP4 download", fileName);
            return kFileError;
        }
        std::string problem;
        if (const LONG login = LogInLocked(problem); login != kOk) {
            PostDownloadFailure(login, std::move(problem), fileName);
            return login;
        }
        // Keeps the device, and with it `records`, in place for the long work below, whatever
        // other threads do to the login.
        device = loggedIn_;
        records = device->FindChannel(channel);
    }
    if (records == nullptr) {
        PostDownloadFailure(kUnknownChannel,
                            "channel " + std::to_string(channel) + " is not on the device",
                            fileName);
        return kUnknownChannel;
    }
    const auto from = ParseTimeText(startTime);
    const auto to = ParseTimeText(endTime);
    if (!from || !to) {
        PostDownloadFailure(kBadTimeText,
                            "times " + Quoted(startTime) + " and " + Quoted(endTime) +
                                " are not both of the form YYYY-MM-DD HH:MM:SS",
                            fileName);
        return kBadTimeText;
    }
    const std::string range = "the range " + std::string(startTime) + " to " + endTime;
    // An empty range is refused too, since equal times fail this test.
    if (*to <= *from) {
        PostDownloadFailure(kInvalidArgument, range + " does not end after it starts", fileName);
        return kInvalidArgument;
    }
    ClipMaker maker;
    if (records->recordingsFolder.empty()) {
        if (!records->RecordingCovering(*from, *to)) {
            PostDownloadFailure(
                kOutsideRecordings,
                range + " is outside the recordings of channel " + std::to_string(channel),
                fileName);
            return kOutsideRecordings;
        }
        maker = PatternClipMaker(channel, *from, *to);
    } else {
        // Reading the folder takes a while: never under the lock.
        auto recordings = ScanRecordings(*records, EventRoute::kExport);
        const Micros fromMicros = *from * kMicrosPerMilli;
        const Micros toMicros = *to * kMicrosPerMilli;
        if (const auto refusal = CheckRecordingClip(*recordings, fromMicros, toMicros)) {
            PostDownloadFailure(
                refusal->error,
                range + " of channel " + std::to_string(channel) + ": " + refusal->description,
                fileName);
            return refusal->error;
        }
        maker = RecordingClipMaker(std::move(recordings), fromMicros, toMicros);
    }
    const std::lock_guard lock(mutex_);
    // Another thread may have started one while the folder was read.
    if (download_ && !download_->Finished()) {
        PostDownloadFailure(kDownloadBusy, "an MP4 download is already running", fileName);
        return kDownloadBusy;
    }
    retired.download = std::move(download_);
    download_ = std::make_unique<ClipDownload>(fileName, std::move(maker), events_);
    return kOk;
}

LONG Vidrex::StreamCounters(VidrexStreamCounters& counters) {
    const std::lock_guard lock(mutex_);
    if (stream_ && stream_->archive) {
        counters = stream_->archive->Counters();
        return kOk;
    }
    // The pattern keeps no counters, so it answers kNoStream although a stream is open.
    if (!stream_ || !stream_->live) {
        return kNoStream;
    }
    counters = stream_->live->Counters();
    return kOk;
}

// ---- recordings ----

std::shared_ptr<const RecordingSet> Vidrex::ScanRecordings(const ChannelRecords& records,
                                                           EventRoute route) {
    auto recordings = ScanRecordingsFolder(records.recordingsFolder);
    // Each file that cannot be read is reported once; it stays skipped.
    const std::lock_guard lock(reportedMutex_);
    for (const RecordingProblem& problem : recordings->Problems()) {
        // insert says whether the key is new, so a file is reported once in the life of this
        // object, whichever route asked first: a problem posted on opening the archive is not
        // posted again for a download from the same folder. The folder is part of the key, so
        // equal file names in two folders count separately.
        if (reportedProblems_.insert(records.recordingsFolder + "/" + problem.fileName).second) {
            PostError(route, kUnreadableRecording,
                      "recordings of channel " + std::to_string(records.number) + ": " +
                          problem.description + " (skipped)");
        }
    }
    return recordings;
}

}  // namespace vidrexsdk
