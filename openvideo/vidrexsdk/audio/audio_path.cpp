#include "audio/audio_path.h"

#include "vidrexsdk.h"

namespace vidrexsdk {
namespace {

// The queue holds at most half a second (the most live audio may lag its
// picture) and starts playing once 60 ms are held.
constexpr int kQueueMilliseconds = 500;
constexpr int kPrimeMilliseconds = 60;

}  // namespace

AudioPath::AudioPath(AudioProblemReport report)
    : report_(report),
      fifo_(OutputSamples(kQueueMilliseconds), OutputSamples(kPrimeMilliseconds)) {}

AudioPath::~AudioPath() {
    const std::lock_guard lock(mutex_);
    StopLocked();
}

void AudioPath::Pull(void* context, Sample* samples, std::size_t count) {
    auto* self = static_cast<AudioPath*>(context);
    self->fifo_.Read(samples, count);
    self->volume_.Apply(samples, count);
}

void AudioPath::StartLocked() {
    if (!on_ || !trackOpen_ || output_) {
        return;
    }
    if (!decoder_) {
        report_.report(report_.context, kAudioUnsupported, trackProblem_);
        return;
    }
    fifo_.Clear();
    if (skippedPackets_) {
        decoder_->Reset();
        skippedPackets_ = false;
    }
    std::string problem;
    output_ = OpenAudioOutput(SampleSource{&AudioPath::Pull, this}, problem);
    if (!output_) {
        report_.report(report_.context, kAudioDeviceUnavailable, problem);
    }
}

void AudioPath::StopLocked() {
    // Waits for a pull in flight.
    output_.reset();
    fifo_.Clear();
}

void AudioPath::SetOn(bool on) {
    const std::lock_guard lock(mutex_);
    if (on == on_) {
        return;
    }
    on_ = on;
    if (on) {
        StartLocked();
    } else {
        StopLocked();
    }
}

void AudioPath::SetLevel(int level) {
    volume_.SetLevel(level);
}

void AudioPath::SetMute(bool mute) {
    volume_.SetMute(mute);
}

void AudioPath::BeginAudio(const AVCodecParameters& codec, AVRational timeBase) {
    const std::lock_guard lock(mutex_);
    StopLocked();
    trackProblem_.clear();
    decoder_ = AudioDecoder::Open(codec, timeBase, trackProblem_);
    trackOpen_ = true;
    skippedPackets_ = false;
    StartLocked();
}

void AudioPath::PushAudio(const AVPacket& packet) {
    const std::lock_guard lock(mutex_);
    if (!decoder_) {
        return;
    }
    if (!output_) {
        // Nothing would hear it; the decoder restarts cleanly when the audio
        // comes on.
        skippedPackets_ = true;
        return;
    }
    decoded_.clear();
    // An undecodable packet is a gap in the sound; the next one decodes.
    decoder_->Decode(packet, decoded_);
    fifo_.Write(decoded_.data(), decoded_.size());
}

void AudioPath::EndAudio() {
    const std::lock_guard lock(mutex_);
    StopLocked();
    decoder_.reset();
    trackOpen_ = false;
    trackProblem_.clear();
}

}  // namespace vidrexsdk
