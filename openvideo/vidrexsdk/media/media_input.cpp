#include "media/media_input.h"

#include "media/ffmpeg_log.h"

#include <cstring>
#include <string>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace vidrexsdk {
namespace {

// What a camera's stream may reach: RTSP and the transports RTP is carried
// on. No HTTP tunnelling, no TLS, no other protocol an address might name.
constexpr const char* kCameraProtocols = "rtsp,rtp,udp,tcp";
constexpr const char* kFileProtocols = "file";
// The demuxers of the containers a media file may be: MP4/QuickTime,
// Matroska/WebM and MPEG-TS. No playlist or concatenation format that
// would open further files or addresses.
constexpr const char* kFileFormats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,mpegts";

// When a camera's session description leaves its codecs open, the first
// packets show them; waiting for more only delays the first picture.
constexpr const char* kLiveProbeBytes = "32768";
constexpr const char* kLiveAnalyzeMicroseconds = "500000";

// A camera's session description names its codecs and carries the video's
// parameter sets, which is all the decoders need; probing the stream for
// more would wait for a probe's worth of bytes (a third of a second at 360p)
// before the first picture.
bool DescribedEnough(const AVFormatContext& context) {
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVCodecParameters& codec = *context.streams[i]->codecpar;
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO && codec.codec_id == AV_CODEC_ID_NONE) {
            return false;
        }
    }
    return true;
}

class Options {
  public:
    Options() = default;
    ~Options() { av_dict_free(&dictionary_); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    void Set(const char* key, const std::string& value) {
        av_dict_set(&dictionary_, key, value.c_str(), 0);
    }
    AVDictionary** Address() { return &dictionary_; }

  private:
    AVDictionary* dictionary_ = nullptr;
};

InputProblem Classify(int error) {
    if (error == AVERROR_HTTP_UNAUTHORIZED || error == AVERROR_HTTP_FORBIDDEN) {
        return InputProblem::kRefused;
    }
    return InputProblem::kUnreachable;
}

std::string Reason(int error, const InterruptGate& gate, const InputRequest& request) {
    if (gate.Expired()) {
        return "no answer within " + std::to_string(request.timeout.count()) + " ms";
    }
    return FfmpegErrorText(error);
}

bool SupportedVideo(AVCodecID codec) {
    return codec == AV_CODEC_ID_H264 || codec == AV_CODEC_ID_HEVC;
}

}  // namespace

int OpenMediaFile(const std::string& path, unique_input_context& context) {
    QuietFfmpegLog();
    Options options;
    options.Set("protocol_whitelist", kFileProtocols);
    options.Set("format_whitelist", kFileFormats);
    AVFormatContext* raw = nullptr;
    // The path is a file's, whatever it looks like.
    const int error =
        avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, options.Address());
    if (error >= 0) {
        context.reset(raw);
    }
    return error;
}

MediaInput::MediaInput(unique_input_context context, InterruptGate& gate,
                       const InputRequest& request)
    : context_(std::move(context)),
      gate_(gate),
      camera_(request.kind == InputRequest::Kind::kCamera),
      timeout_(request.timeout) {}

MediaInput::~MediaInput() {
    // A camera is told goodbye (TEARDOWN) on close; that must not outlast the
    // timeout either, and ends at once when the stream is stopped.
    if (camera_) {
        gate_.ArmDeadline(timeout_);
        // The context's copy of the address, credentials and all; the
        // camera's goodbye goes to the address the camera itself gave.
        if (context_ && context_->url != nullptr) {
            SecureZeroMemory(context_->url, std::strlen(context_->url));
        }
    }
    context_.reset();
    gate_.Disarm();
}

std::unique_ptr<MediaInput> MediaInput::Open(const InputRequest& request, InterruptGate& gate,
                                             InputFailure& failure) {
    QuietFfmpegLog();
    const bool camera = request.kind == InputRequest::Kind::kCamera;
    const AVInputFormat* format = nullptr;
    Options options;
    const char* url = request.url.c_str();
    std::string fileUrl;
    if (camera) {
        format = av_find_input_format("rtsp");
        if (format == nullptr) {
            failure = {InputProblem::kUnreachable, "this build of FFmpeg cannot play RTSP"};
            return nullptr;
        }
        options.Set("protocol_whitelist", kCameraProtocols);
        options.Set("format_whitelist", "rtsp");
        options.Set("rtsp_transport", request.udp ? "udp" : "tcp");
        options.Set("allowed_media_types", "video+audio");
        // Microseconds: the socket's own bound on a silent peer.
        options.Set("timeout", std::to_string(request.timeout.count() * 1000));
        options.Set("probesize", kLiveProbeBytes);
        options.Set("analyzeduration", kLiveAnalyzeMicroseconds);
    } else {
        options.Set("protocol_whitelist", kFileProtocols);
        options.Set("format_whitelist", kFileFormats);
        // The path is a file's, whatever it looks like.
        fileUrl = "file:" + std::string(request.url.view());
        url = fileUrl.c_str();
    }

    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr) {
        failure = {InputProblem::kUnreachable, "out of memory"};
        return nullptr;
    }
    raw->interrupt_callback = gate.Callback();
    gate.ArmDeadline(request.timeout);
    // On failure avformat_open_input frees the context itself.
    int error = avformat_open_input(&raw, url, format, options.Address());
    if (error < 0) {
        gate.Disarm();
        failure = {Classify(error), Reason(error, gate, request)};
        return nullptr;
    }
    std::unique_ptr<MediaInput> input(new MediaInput(unique_input_context(raw), gate, request));
    AVFormatContext* context = input->context_.get();
    error = camera && DescribedEnough(*context) ? 0 : avformat_find_stream_info(context, nullptr);
    gate.Disarm();
    if (error < 0) {
        failure = {Classify(error), Reason(error, gate, request)};
        return nullptr;
    }

    const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0) {
        failure = {InputProblem::kNoVideo, "it has no video stream"};
        return nullptr;
    }
    const AVCodecID codec = context->streams[video]->codecpar->codec_id;
    if (!SupportedVideo(codec)) {
        failure = {InputProblem::kUnsupportedVideo,
                   std::string("its video is ") + avcodec_get_name(codec) + ", not H.264 or H.265"};
        return nullptr;
    }
    input->videoIndex_ = video;
    const int audio = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    input->audioIndex_ = audio >= 0 ? audio : -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (static_cast<int>(i) != input->videoIndex_ &&
            static_cast<int>(i) != input->audioIndex_) {
            context->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    return input;
}

int MediaInput::Read(AVPacket& packet) {
    if (camera_) {
        gate_.ArmDeadline(timeout_);
    }
    for (;;) {
        const int error = av_read_frame(context_.get(), &packet);
        if (error < 0) {
            gate_.Disarm();
            // Ended by the deadline: the peer went silent.
            return gate_.Expired() ? AVERROR(ETIMEDOUT) : error;
        }
        if (packet.stream_index == videoIndex_ || packet.stream_index == audioIndex_) {
            gate_.Disarm();
            return 0;
        }
        av_packet_unref(&packet);
    }
}

bool MediaInput::Rewind() {
    AVFormatContext* context = context_.get();
    const AVStream& video = Video();
    const std::int64_t start = video.start_time != AV_NOPTS_VALUE ? video.start_time : 0;
    if (av_seek_frame(context, videoIndex_, start, AVSEEK_FLAG_BACKWARD) >= 0) {
        return true;
    }
    return av_seek_frame(context, -1, 0, AVSEEK_FLAG_BYTE) >= 0;
}

}  // namespace vidrexsdk
