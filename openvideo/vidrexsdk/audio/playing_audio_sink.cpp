// The audio sink that plays: decoder, queue and device for one stream.
//
// Threads: the decoder, the device and deviceFailed_ belong to the stream's
// thread (every AudioSink call comes from it). The device's own thread pulls
// from the queue (its own lock) and reads the controls (atomics); the device
// is declared last, so it stops before what it reads goes away.
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_decoder.h"
#include "audio/audio_output.h"
#include "audio/audio_sink.h"
#include "audio/receive_volume.h"
#include "audio/sample_fifo.h"
#include "vidrexsdk.h"

namespace vidrexsdk {
namespace {

// The queue holds at most half a second (the most that live audio may lag
// its picture) and starts playing once 60 ms are held.
constexpr int kQueueMilliseconds = 500;
constexpr int kPrimeMilliseconds = 60;

class PlayingAudioSink final : public AudioSink {
  public:
    explicit PlayingAudioSink(std::shared_ptr<const AudioControls> controls)
        : controls_(std::move(controls)),
          queue_(OutputSamples(kQueueMilliseconds), OutputSamples(kPrimeMilliseconds)) {}

    bool Open(const AVCodecParameters& parameters, AVRational timeBase,
              std::string& problem) override {
        CloseDevice();
        decoder_ = AudioDecoder::Open(parameters, timeBase, problem);
        return decoder_ != nullptr;
    }

    void Push(const AVPacket& packet) override {
        if (!decoder_) {
            return;
        }
        if (!controls_->on.load()) {
            CloseDevice();
            return;
        }
        if (!device_ && !OpenDevice()) {
            return;
        }
        decoded_.clear();
        // An undecodable packet is a gap in the sound; the next one decodes.
        decoder_->Decode(packet, decoded_);
        queue_.Write(decoded_.data(), decoded_.size());
    }

    void Flush() override {
        queue_.Clear();
        if (decoder_) {
            decoder_->Reset();
        }
        if (!controls_->on.load()) {
            CloseDevice();
        }
    }

    void Close() override {
        CloseDevice();
        decoder_.reset();
    }

  private:
    static void Pull(void* context, Sample* samples, std::size_t count) {
        auto* self = static_cast<PlayingAudioSink*>(context);
        self->queue_.Read(samples, count);
        if (!self->controls_->on.load()) {
            // Off is silent at once, before the stream's thread flushes.
            std::fill(samples, samples + count, Sample{0});
            return;
        }
        ApplyReceiveVolume(*self->controls_, samples, count);
    }

    bool OpenDevice() {
        if (deviceFailed_) {
            return false;
        }
        queue_.Clear();
        std::string problem;
        device_ = OpenAudioOutput(SampleSource{&PlayingAudioSink::Pull, this}, problem);
        if (!device_) {
            deviceFailed_ = true;
            const AudioProblemReport& problems = controls_->problems;
            if (problems.report != nullptr) {
                problems.report(problems.context, kAudioDeviceUnavailable, problem);
            }
            return false;
        }
        return true;
    }

    void CloseDevice() {
        // Waits for a pull in flight.
        device_.reset();
        queue_.Clear();
        deviceFailed_ = false;
    }

    const std::shared_ptr<const AudioControls> controls_;
    SampleFifo queue_;
    std::unique_ptr<AudioDecoder> decoder_;
    std::vector<Sample> decoded_;          // one packet's samples, reused
    bool deviceFailed_ = false;            // reported; not tried again until the audio goes off
    std::unique_ptr<AudioOutput> device_;  // last: stopped first
};

}  // namespace

std::unique_ptr<AudioSink> CreateAudioSink(std::shared_ptr<const AudioControls> controls) {
    return std::make_unique<PlayingAudioSink>(std::move(controls));
}

}  // namespace vidrexsdk
