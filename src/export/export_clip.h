// ExportClip: the exporter behind the flat clip export functions. It owns a
// video object of its own, configured for one device, and the event sink
// through which that object reports download progress, device status and
// errors to the host's three functions.
//
// Threads: every operation runs on the host's calling thread, one at a time
// (the flat functions take no lock). The sink's handlers run on the video
// library's threads and touch nothing of the exporter.
//
// A missing video object (the factory yielded none) is tolerated: every
// operation then does nothing, IsOpenSuccess says false, and Export and
// Cancel return -1.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <mediacontrol/mediacontrol.h>

#include "playback/host_callbacks.h"
#include "playback/playback_cb.h"
#include "sdk/owners.h"
#include "sdk/records.h"

class ExportClip {
  public:
    // Makes the video object and the sink and registers the sink with the
    // object. The callbacks may be null; they must stay callable until the
    // destructor has returned.
    ExportClip(ErrorStatusCallback errorStatus, DeviceStatusCallback deviceStatus,
               MP4DownloadStatusCallback mp4DownloadStatus);
    // Runs the registration again, closes and deletes the video object, then
    // the sink: once it returns, no host function is called any more.
    ~ExportClip();

    ExportClip(const ExportClip&) = delete;
    ExportClip& operator=(const ExportClip&) = delete;

    // The texts are read during the call only.
    void SetDevice(LONG lChanel, LONG deviceType, const char* deviceIP, LONG cameraPort,
                   const char* userName, const char* passWord);
    bool IsOpenSuccess();
    // Starts the download; keeps its own copies of the texts (null stays
    // null) so that Cancel can name the same download later.
    LONG Export(const char* startTime, const char* endTime, VIDEO_FORMAT videoFormat, LONG isDst,
                const char* fileName);
    // Stops the download the last Export described, with daylight-saving
    // flags of 0.
    LONG Cancel();

  private:
    // A text the exporter keeps: absent for a null pointer.
    using OwnedText = std::optional<std::string>;
    static const char* Get(const OwnedText& text) { return text ? text->c_str() : nullptr; }
    static OwnedText Copy(const char* text) { return text ? OwnedText(text) : std::nullopt; }

    // The host's plain functions, which the sink's callbacks reach through
    // these slots; declared first, so they outlive the sink.
    struct HostFunctions {
        ErrorStatusCallback errorStatus;
        DeviceStatusCallback deviceStatus;
        MP4DownloadStatusCallback mp4DownloadStatus;
    } hostFunctions_;
    // The sink is declared before the video object that calls it, so the
    // language destroys the video object first, on every path out of the
    // constructor as well as in the destructor.
    std::unique_ptr<CPlaybackCB> _PlaybackCB;
    unique_vidrex _Vidrex;
    LONG _Channel = 0;
    OwnedText _StartTime;
    OwnedText _EndTime;
    OwnedText _FileName;
    VIDEO_FORMAT _VideoFormat{};
};
