// What the open video library offers beyond the vendor's interface
// (sdk/vidrex.h, sdk/app_listener.h): the values its operations return and
// its events carry, and the name of the setting that points it at its device
// file. README.md beside this file describes the device file and every value
// for host developers.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

namespace vidrexsdk {

// The environment variable that names the device file (JSON). Read whenever
// a device is looked up; the file is re-read when it changes.
inline constexpr const char* kDevicesVariable = "VIDREX_SIM_DEVICES";

// Results of the operations (0 is success), also the error codes handed to
// IAppListener::OnError together with a description.
inline constexpr LONG kOk = 0;
inline constexpr LONG kUnknownDevice = 1;      // no such type, address and port in the file
inline constexpr LONG kLoginRefused = 2;       // wrong user name or password
inline constexpr LONG kUnknownChannel = 3;     // the device has no such channel
inline constexpr LONG kBadTimeText = 4;        // not "YYYY-MM-DD HH:MM:SS", or no such date
inline constexpr LONG kOutsideRecordings = 5;  // the time or range is not recorded
inline constexpr LONG kNoStream = 6;           // the operation needs an open stream
inline constexpr LONG kInvalidArgument = 7;    // a value outside its documented range
inline constexpr LONG kNotOnLive = 8;          // trick play asked of a live stream
inline constexpr LONG kFileError = 9;          // a file could not be written
inline constexpr LONG kDownloadBusy = 10;      // a download is already running
inline constexpr LONG kEncoderMissing = 11;    // FFmpeg has no usable video encoder
inline constexpr LONG kInvalidWindow = 12;     // SetDisplayWindow: not a window
inline constexpr LONG kNoDevicesFile = 13;     // the device file is unset, missing or invalid
// A channel's live source (a camera's rtsp:// address or a media file),
// reported through OnError while its stream runs:
inline constexpr LONG kCameraLoginRefused = 14;  // the camera refused the login
inline constexpr LONG kSourceUnreachable = 15;   // no answer in time, an error, no file
inline constexpr LONG kNoVideoStream = 16;       // the source has no video stream
inline constexpr LONG kUnsupportedCodec = 17;    // video not H.264/H.265, or unplayable audio
inline constexpr LONG kLinkLost = 18;            // a camera's stream broke off; reconnecting
inline constexpr LONG kDamagedVideo = 19;        // damaged video, until the next key frame
// The received audio and the send direction:
inline constexpr LONG kAudioDeviceUnavailable = 20;  // the system's audio output cannot be opened
inline constexpr LONG kNoTalkBack = 21;  // talk-back asked of a source without a backchannel
// A channel's recordings folder:
inline constexpr LONG kUnreadableRecording = 22;  // a recorded file cannot be read (it is skipped)
inline constexpr LONG kFormatChange = 23;         // a clip's range crosses a change of video format

// GetConnectStatus.
inline constexpr LONG kConnectUnknown = -1;  // unknown device, or no device file
// Wrong user name or password, or the camera refused them.
inline constexpr LONG kConnectRefused = -2;
// The live source gave no usable video within its timeout.
inline constexpr LONG kConnectNoAnswer = -3;
inline constexpr LONG kConnected = 1;
// GetOpenStatus.
inline constexpr LONG kNotOpen = -1;
inline constexpr LONG kOpen = 1;

// GetPlayState and OnPlayStatus(channel, status).
inline constexpr LONG kStopped = 0;  // no stream open
inline constexpr LONG kPaused = 1;
inline constexpr LONG kPlaying = 2;     // at any speed, either direction
inline constexpr LONG kAtEdge = 3;      // played to the end (or back to the start) of a recording
inline constexpr LONG kConnecting = 4;  // a live source: connecting or reconnecting, no picture yet

// OnDevStatus(channel, status): channel 0 is the device as a whole.
inline constexpr LONG kDeviceDisconnected = 0;
inline constexpr LONG kDeviceConnected = 1;

// PlayControl commands.
inline constexpr LONG kCommandStop = 0;
inline constexpr LONG kCommandPause = 3;
inline constexpr LONG kCommandPlay = 4;    // parameter: speed 1..64, forward
inline constexpr LONG kCommandRewind = 5;  // parameter: speed 1..64, backward
inline constexpr LONG kCommandNextFrame = 6;
inline constexpr LONG kCommandPrevFrame = 7;
inline constexpr LONG kMaxSpeed = 64;

// Archive streams have this many frames a second; single frames step by one.
inline constexpr LONG kArchiveFramesPerSecond = 25;

// OnMP4DownloadStatus(status, fileName): 0..99 progress in percent, then one
// final status.
inline constexpr LONG kDownloadDone = 100;
inline constexpr LONG kDownloadFailed = -1;
inline constexpr LONG kDownloadCancelled = -2;

// MP4Download start flag.
inline constexpr LONG kDownloadStop = 0;
inline constexpr LONG kDownloadStart = 1;

// Clips are encoded at this size and rate.
inline constexpr int kClipWidth = 320;
inline constexpr int kClipHeight = 180;
inline constexpr int kClipFramesPerSecond = 10;

}  // namespace vidrexsdk

// What the stream of a channel with a live source (or the archive video of
// a recordings folder: frames decoded and painted, the picture size) has
// done since it was opened, for diagnostics and benchmarks. Counts only
// grow.
struct VidrexStreamCounters {
    std::int64_t packets;        // video and audio packets read
    std::int64_t decodedFrames;  // video frames decoded
    std::int64_t paintedFrames;  // frames painted into the window
    std::int64_t damagedFrames;  // packets or frames the decoder found damaged
    std::int64_t audioPackets;   // audio packets handed to the audio path
    std::int64_t connections;    // successful connections (1 + reconnections)
    LONG width;                  // the stream's own size; 0 before the first picture
    LONG height;
    LONG decoderThreads;   // threads the video decoder runs on
    LONG converterBuilds;  // times the scaler was set up (a size, format or zoom change)
};
