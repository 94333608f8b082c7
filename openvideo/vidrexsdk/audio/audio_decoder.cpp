/*
 * Turns AAC and G.711 packets into samples of one fixed output format. Decode feeds a packet to
 * libavcodec and passes the frames that come out to Convert, which appends them to the caller's
 * buffer. The resampler is built from the first frame, not from the stream's parameters, and
 * rebuilt when a frame's format, rate or layout differs, so the audio may change midway.
 */
#include "audio/audio_decoder.h"

#include "media/decoder_context.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace vidrexsdk {
namespace {

bool IsPlayedCodec(AVCodecID id) {
    switch (id) {
        case AV_CODEC_ID_AAC:
        case AV_CODEC_ID_AAC_LATM:
        case AV_CODEC_ID_PCM_MULAW:
        case AV_CODEC_ID_PCM_ALAW:
            return true;
        default:
            return false;
    }
}

// A layout with only a channel count (G.711 over RTP says nothing more) is
// taken as the usual one for that count.
AVChannelLayout UsableLayout(const AVChannelLayout& layout) {
    AVChannelLayout usable{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&layout) == 0) {
        // A count of 0 is taken as mono. The caller must uninit the result, since a copied layout
        // may own a map.
        av_channel_layout_default(&usable, layout.nb_channels > 0 ? layout.nb_channels : 1);
    } else {
        av_channel_layout_copy(&usable, &layout);
    }
    return usable;
}

}  // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::Open(const AVCodecParameters& codec,
                                                 AVRational timeBase, std::string& problem) {
    if (!IsPlayedCodec(codec.codec_id)) {
        problem = std::string("the stream's audio is ") + avcodec_get_name(codec.codec_id) +
                  "; the library plays AAC and G.711 (mu-law, A-law)";
        return nullptr;
    }
    // Audio decoding is cheap; the stream thread is enough.
    unique_codec_context context = OpenDecoderContext(codec, timeBase, 1, problem);
    if (!context) {
        return nullptr;
    }
    return std::make_unique<AudioDecoder>(std::move(context));
}

AudioDecoder::AudioDecoder(unique_codec_context context)
    : context_(std::move(context)), frame_(av_frame_alloc()) {}

// A layout of named channels in a custom order owns its map.
AudioDecoder::~AudioDecoder() {
    av_channel_layout_uninit(&inputLayout_);
}

bool AudioDecoder::Decode(const AVPacket& packet, std::vector<Sample>& out) {
    if (!frame_) {
        return false;
    }
    int error = avcodec_send_packet(context_.get(), &packet);
    if (error < 0 && error != AVERROR(EAGAIN)) {
        return false;
    }
    bool converted = true;
    while ((error = avcodec_receive_frame(context_.get(), frame_.get())) >= 0) {
        // Convert stands before the && so that a frame is still converted after an earlier one
        // failed.
        converted = Convert(*frame_, out) && converted;
        av_frame_unref(frame_.get());
    }
    return converted && (error == AVERROR(EAGAIN) || error == AVERROR_EOF);
}

bool AudioDecoder::Convert(const AVFrame& frame, std::vector<Sample>& out) {
    if (frame.nb_samples <= 0 || !ConfigureResampler(frame)) {
        return false;
    }
    // This is an upper bound that includes samples the resampler still holds, so `out` grows to it
    // and is then cut back: room 1100 with 1024 made keeps 1024 per channel, and a failure keeps
    // none.
    const int room = swr_get_out_samples(resampler_.get(), frame.nb_samples);
    if (room <= 0) {
        return true;
    }
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(room) * kOutputChannels);
    // Taken after the resize, which may move the storage. One pointer is enough because S16
    // samples are interleaved in a single plane.
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + start);
    const int made =
        swr_convert(resampler_.get(), &target, room,
                    const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
    out.resize(start + static_cast<std::size_t>(made > 0 ? made : 0) * kOutputChannels);
    return made >= 0;
}

bool AudioDecoder::ConfigureResampler(const AVFrame& frame) {
    AVChannelLayout layout = UsableLayout(frame.ch_layout);
    // An unchanged input keeps the resampler, and with it the samples it carries from frame to
    // frame.
    if (resampler_ && frame.format == inputFormat_ && frame.sample_rate == inputRate_ &&
        av_channel_layout_compare(&layout, &inputLayout_) == 0) {
        av_channel_layout_uninit(&layout);
        return true;
    }
    resampler_.reset();
    av_channel_layout_uninit(&inputLayout_);
    // The assignment hands over any map the layout owns, so the local is not uninitialised here.
    inputLayout_ = layout;
    inputFormat_ = frame.format;
    inputRate_ = frame.sample_rate;

    AVChannelLayout output{};
    av_channel_layout_default(&output, kOutputChannels);
    SwrContext* made = nullptr;
    const int error = swr_alloc_set_opts2(&made, &output, AV_SAMPLE_FMT_S16, kOutputRate,
                                          &inputLayout_, static_cast<AVSampleFormat>(frame.format),
                                          frame.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&output);
    resampler_.reset(made);
    // A failed setup leaves resampler_ null, so the next frame tries again even with the same
    // input.
    if (error < 0 || swr_init(resampler_.get()) < 0) {
        resampler_.reset();
        return false;
    }
    return true;
}

void AudioDecoder::Reset() {
    avcodec_flush_buffers(context_.get());
    // The next frame builds a new resampler, as ConfigureResampler finds none to reuse.
    resampler_.reset();
}

}  // namespace vidrexsdk
