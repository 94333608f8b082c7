// Until a platform output is built in, a stream's audio is taken and not
// played, so streams with sound play their picture all the same.
#include "audio/audio_sink.h"

namespace vidrexsdk {
namespace {

class SilentAudioSink final : public AudioSink {
  public:
    bool Open(const AVCodecParameters& /*parameters*/, AVRational /*timeBase*/,
              std::string& /*problem*/) override {
        return true;
    }
    void Push(const AVPacket& /*packet*/) override {}
    void Flush() override {}
    void Close() override {}
};

}  // namespace

std::unique_ptr<AudioSink> CreateAudioSink(std::shared_ptr<const AudioControls> /*controls*/) {
    return std::make_unique<SilentAudioSink>();
}

}  // namespace vidrexsdk
