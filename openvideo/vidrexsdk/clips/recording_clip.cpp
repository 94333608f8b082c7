/*
 * Copies the recorded packets of a time range into an MP4 file without decoding. Run finds the
 * segments, Start seeks to a key frame and opens the output, CopyPackets passes the reader's
 * packets one by one to CopyVideo or CopyAudio, and Finish completes the file. Copy shifts times
 * so that the first video frame is at zero. Failures are stored in outcome_ by Fail, a
 * cancellation by CopyPackets, and Run returns that outcome. CheckRecordingClip is a separate test
 * for ranges whose video format changes, which the copier itself does not look for.
 */
#include "clips/recording_clip.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "media/ffmpeg_error.h"
#include "media/ffmpeg_owners.h"
#include "recordings/recording_reader.h"
#include "vidrexsdk.h"

namespace vidrexsdk {
namespace {

constexpr AVRational kMicrosBase{1, static_cast<int>(kMicrosPerSecond)};

// How many bytes of its segment files the range holds, for progress.
double BytesInRange(const RecordingSet& set, const RecordingSet::SegmentSpan& span, Micros from,
                    Micros to) {
    double bytes = 0;
    for (std::size_t i = span.first; i <= span.last; ++i) {
        const RecordedSegment& segment = set.Segments()[i];
        const Micros length = set.OwnedEnd(i) - segment.start;
        // A segment counts by the share of its time inside the range: 15 s of a 60 s segment of 8
        // MB count as 2 MB.
        const Micros inside = std::min(to, set.OwnedEnd(i)) - std::max(from, segment.start);
        if (length > 0 && inside > 0) {
            bytes += static_cast<double>(segment.fileSize) * static_cast<double>(inside) /
                     static_cast<double>(length);
        }
    }
    // At least 1, because CopyPackets divides by it.
    return std::max(bytes, 1.0);
}

struct OutputStream {
    AVStream* stream = nullptr;           // owned by the output
    AVCodecParameters* source = nullptr;  // the first segment's, for matching later ones
    std::int64_t lastDecodeTime = AV_NOPTS_VALUE;
};

// A later segment's audio is copied only if these agree with the first's, since the MP4 stream
// describes one format for the whole clip.
bool SameAudio(const AVCodecParameters& a, const AVCodecParameters& b) {
    return a.codec_id == b.codec_id && a.sample_rate == b.sample_rate &&
           a.ch_layout.nb_channels == b.ch_layout.nb_channels;
}

// Good for one Run. It keeps references to the file name and the progress, so both must outlive
// it; RecordingClipMaker runs it as a temporary within the call that receives them.
class ClipCopier {
  public:
    ClipCopier(std::shared_ptr<const RecordingSet> set, Micros from, Micros to,
               const std::string& fileName, ClipProgress& progress)
        : set_(std::move(set)),
          from_(from),
          to_(to),
          fileName_(fileName),
          progress_(progress),
          reader_(set_, true) {}

    ClipOutcome Run();

  private:
    bool Fail(LONG error, std::string problem) {
        outcome_.failure = error;
        outcome_.problem = std::move(problem);
        return false;
    }
    // What a packet means for the copy under way.
    enum class Copied { kGoOn, kRangeEnded, kFailed };

    // Places the reader at the clip's first key frame and opens the file.
    bool Start(const RecordingSet::SegmentSpan& span);
    bool OpenOutput(const OpenedSegment& first);
    // Copies the range's packets; false when cancelled or failed.
    bool CopyPackets(double totalBytes);
    // `origin` is the clip's first video frame's time, once there is one.
    Copied CopyVideo(RecordingPacket& packet, std::optional<Micros>& origin);
    Copied CopyAudio(RecordingPacket& packet, const std::optional<Micros>& origin);
    bool Copy(RecordingPacket& in, OutputStream& out, Micros origin);
    // Video packets past the end, waiting to learn whether they are needed.
    bool Hold(const RecordingPacket& packet);
    bool CopyHeld(Micros origin);
    // Writes the index and closes the file.
    void Finish();

    const std::shared_ptr<const RecordingSet> set_;
    const Micros from_;
    const Micros to_;
    const std::string& fileName_;
    ClipProgress& progress_;
    RecordingReader reader_;
    ClipOutcome outcome_;
    unique_output_context output_;
    unique_codec_parameters videoSource_;
    unique_codec_parameters audioSource_;
    OutputStream video_;
    OutputStream audio_;
    struct Held {
        unique_packet packet;
        RecordingPacket where;
    };
    std::vector<Held> held_;
};

// av_packet_clone takes a reference of its own to the data, so the entry stays whole whatever the
// reader does with its packet.
bool ClipCopier::Hold(const RecordingPacket& packet) {
    Held held{unique_packet(av_packet_clone(packet.packet)), packet};
    if (!held.packet) {
        return Fail(kFileError, "out of memory for packets");
    }
    // The clone's address does not change when `held` is moved or the vector grows, so this
    // pointer stays good.
    held.where.packet = held.packet.get();
    held_.push_back(std::move(held));
    return true;
}

// Writes them in decode order, as they arrived. Packets still held when the range ends are dropped
// with the copier.
bool ClipCopier::CopyHeld(Micros origin) {
    for (Held& held : held_) {
        if (!Copy(held.where, video_, origin)) {
            return false;
        }
    }
    held_.clear();
    return true;
}

bool ClipCopier::OpenOutput(const OpenedSegment& first) {
    AVFormatContext* output = nullptr;
    int error = avformat_alloc_output_context2(&output, nullptr, "mp4", fileName_.c_str());
    if (error < 0 || output == nullptr) {
        return Fail(kFileError, DescribeAvError("no MP4 muxer", error));
    }
    output_.reset(output);
    const auto addStream = [&](const AVStream& source, OutputStream& out,
                               unique_codec_parameters& kept) {
        out.stream = avformat_new_stream(output, nullptr);
        kept.reset(avcodec_parameters_alloc());
        if (out.stream == nullptr || !kept ||
            avcodec_parameters_copy(out.stream->codecpar, source.codecpar) < 0 ||
            avcodec_parameters_copy(kept.get(), source.codecpar) < 0) {
            return false;
        }
        // The container's own tag for the codec, not the source file's.
        out.stream->codecpar->codec_tag = 0;
        out.stream->time_base = source.time_base;
        out.source = kept.get();
        return true;
    };
    if (!addStream(*first.Video(), video_, videoSource_)) {
        return Fail(kFileError, "the clip's video stream cannot be made");
    }
    const AVStream* audio = first.Audio();
    // Audio that MP4 cannot hold is no failure: audio_.stream stays null and CopyAudio skips its
    // packets.
    if (audio != nullptr &&
        avformat_query_codec(output->oformat, audio->codecpar->codec_id, FF_COMPLIANCE_NORMAL) ==
            1 &&
        !addStream(*audio, audio_, audioSource_)) {
        return Fail(kFileError, "the clip's audio stream cannot be made");
    }
    if ((error = avio_open(&output->pb, fileName_.c_str(), AVIO_FLAG_WRITE)) < 0) {
        return Fail(kFileError, DescribeAvError("cannot create " + fileName_, error));
    }
    // Set at once, so that a failure from here on has the file removed.
    outcome_.fileMade = true;
    if ((error = avformat_write_header(output, nullptr)) < 0) {
        return Fail(kFileError, DescribeAvError("the MP4 header cannot be written", error));
    }
    return true;
}

// Places times on the clip's clock: with an origin of 5.00 s and a base of 1/90000, a packet at
// 5.04 s is 40000 microseconds in, or 3600 ticks.
bool ClipCopier::Copy(RecordingPacket& in, OutputStream& out, Micros origin) {
    AVPacket* packet = in.packet;
    const AVRational base = out.stream->time_base;
    std::int64_t pts = av_rescale_q(in.time - origin, kMicrosBase, base);
    std::int64_t dts = av_rescale_q(in.decodeTime - origin, kMicrosBase, base);
    // Where segments meet, their clocks need not agree to the tick: the
    // muxer wants strictly rising decode times and no frame shown before it
    // is decoded.
    if (out.lastDecodeTime != AV_NOPTS_VALUE && dts <= out.lastDecodeTime) {
        dts = out.lastDecodeTime + 1;
    }
    // After a decode time of 3600, a packet with dts 3590 and pts 3595 gets 3601 for both.
    pts = std::max(pts, dts);
    out.lastDecodeTime = dts;
    packet->pts = pts;
    packet->dts = dts;
    packet->duration = av_rescale_q(packet->duration, in.stream->time_base, base);
    packet->stream_index = out.stream->index;
    packet->pos = -1;
    const int error = av_interleaved_write_frame(output_.get(), packet);
    if (error < 0) {
        return Fail(kFileError, DescribeAvError("writing the MP4 file failed", error));
    }
    return true;
}

bool ClipCopier::Start(const RecordingSet::SegmentSpan& span) {
    // A range may begin in a gap before its first segment; the seek then starts from that
    // segment's own start.
    const Micros start = std::max(from_, set_->Segments()[span.first].start);
    std::string problem;
    if (!reader_.SeekKeyFrame(start, problem)) {
        return Fail(kUnreadableRecording, std::move(problem));
    }
    return OpenOutput(*reader_.Current());
}

ClipCopier::Copied ClipCopier::CopyVideo(RecordingPacket& packet, std::optional<Micros>& origin) {
    // Decode order: every frame shown before the end has begun decoding
    // before it, so stopping here leaves none half-made.
    if (packet.decodeTime >= to_) {
        return Copied::kRangeEnded;
    }
    // The first video packet after the seek, which can be earlier than from_, becomes the clip's
    // zero.
    if (!origin) {
        origin = packet.time;
    }
    if (packet.time >= to_) {
        // Shown after the end: kept only if a frame shown before the end
        // follows it in decode order (it may refer to it).
        return Hold(packet) ? Copied::kGoOn : Copied::kFailed;
    }
    // With the end at 10.00 s, a frame shown at 10.04 s is held; if one shown at 9.96 s follows,
    // both are written, the held one first. If none follows, the held one is not written.
    return CopyHeld(*origin) && Copy(packet, video_, *origin) ? Copied::kGoOn : Copied::kFailed;
}

// Audio never ends the copy. Packets at or past the end are skipped, because video from before the
// end may still follow them.
ClipCopier::Copied ClipCopier::CopyAudio(RecordingPacket& packet,
                                         const std::optional<Micros>& origin) {
    // Audio goes in beside the clip's video only, and only as long as it is
    // the audio the clip's stream was made for.
    if (audio_.stream == nullptr || !origin || packet.time < *origin || packet.time >= to_ ||
        !SameAudio(*audio_.source, *packet.stream->codecpar)) {
        return Copied::kGoOn;
    }
    return Copy(packet, audio_, *origin) ? Copied::kGoOn : Copied::kFailed;
}

bool ClipCopier::CopyPackets(double totalBytes) {
    double copied = 0;
    std::optional<Micros> origin;
    std::string problem;
    for (;;) {
        if (progress_.Cancelled()) {
            outcome_.cancelled = true;
            return false;
        }
        RecordingPacket packet;
        const auto result = reader_.Next(packet, problem);
        if (result == RecordingReader::Result::kError) {
            return Fail(kUnreadableRecording, std::move(problem));
        }
        // Running out of recordings is a normal end, so a range reaching past the last packet
        // still gets a finished file.
        if (result != RecordingReader::Result::kPacket) {
            return true;
        }
        // Counted before the copy, as the muxer takes the packet's contents and leaves it blank.
        // Skipped and held packets count too.
        copied += packet.packet->size;
        const Copied step = packet.video ? CopyVideo(packet, origin) : CopyAudio(packet, origin);
        if (step != Copied::kGoOn) {
            return step == Copied::kRangeEnded;
        }
        // Packets between the key frame and from_ are not in totalBytes, so the quotient can pass
        // 100; hence the cap.
        progress_.Percent(static_cast<LONG>(std::min(99.0, copied * 100 / totalBytes)));
    }
}

void ClipCopier::Finish() {
    int error = av_write_trailer(output_.get());
    if (error < 0) {
        Fail(kFileError, DescribeAvError("the MP4 index cannot be written", error));
        return;
    }
    if ((error = avio_closep(&output_->pb)) < 0) {
        Fail(kFileError, DescribeAvError("the MP4 file cannot be closed", error));
    }
}

ClipOutcome ClipCopier::Run() {
    const auto span = set_->SegmentsBetween(from_, to_);
    if (!span) {
        Fail(kOutsideRecordings, "nothing is recorded in the range");
        return outcome_;
    }
    if (!Start(*span)) {
        return outcome_;
    }
    progress_.Percent(0);
    if (CopyPackets(BytesInRange(*set_, *span, from_, to_))) {
        Finish();
    }
    return outcome_;
}

}  // namespace

// The copier writes one video stream described by the first segment, so each later segment must
// have the same format. A range within a single segment passes without a comparison.
std::optional<ClipRefusal> CheckRecordingClip(const RecordingSet& set, Micros from, Micros to) {
    const auto span = set.SegmentsBetween(from, to);
    if (!span) {
        return ClipRefusal{kOutsideRecordings, "nothing is recorded in that range"};
    }
    const RecordedSegment& first = set.Segments()[span->first];
    for (std::size_t i = span->first + 1; i <= span->last; ++i) {
        const RecordedSegment& segment = set.Segments()[i];
        if (!(segment.format == first.format)) {
            return ClipRefusal{kFormatChange, "the video changes format from " + first.fileName +
                                                  " to " + segment.fileName +
                                                  ", so the range cannot be one clip"};
        }
    }
    return std::nullopt;
}

ClipMaker RecordingClipMaker(std::shared_ptr<const RecordingSet> set, Micros from, Micros to) {
    // The maker shares ownership of the set, so it stays alive while the worker copies; each call
    // copies the pointer, leaving the maker usable again.
    return [set = std::move(set), from, to](const std::string& fileName, ClipProgress& progress) {
        return ClipCopier(set, from, to, fileName, progress).Run();
    };
}

}  // namespace vidrexsdk
