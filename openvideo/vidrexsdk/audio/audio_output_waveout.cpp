// waveOut's default device (the wave mapper). A feeder thread keeps a few
// short buffers queued: it sleeps on the device's event, refills every buffer
// the device has finished with and queues it again.
#include "platform/win32/win32.h"

#include <mmsystem.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "audio/audio_output.h"

namespace vidrexsdk {
namespace {

// Four buffers of 20 ms: 80 ms queued, which Wine's and Windows' mixers take
// without gaps on a loaded machine.
constexpr int kBuffers = 4;
constexpr int kBufferMilliseconds = 20;

void CloseEvent(HANDLE event) {
    CloseHandle(event);
}
using unique_event = unique_any<HANDLE, &CloseEvent, nullptr>;

void CloseWaveOut(HWAVEOUT device) {
    waveOutClose(device);
}
using unique_waveout = unique_any<HWAVEOUT, &CloseWaveOut, nullptr>;

std::string WaveOutErrorText(MMRESULT result) {
    char text[MAXERRORLENGTH] = {};
    if (waveOutGetErrorTextA(result, text, sizeof text) != MMSYSERR_NOERROR) {
        return "waveOut error " + std::to_string(result);
    }
    return text;
}

class WaveOutAudioOutput final : public AudioOutput {
  public:
    explicit WaveOutAudioOutput(SampleSource source) : source_(source) {}

    // The device is reset before its buffers are let go, and they before the
    // device is closed: waveOut refuses to release a buffer it still plays.
    ~WaveOutAudioOutput() override {
        if (feeder_.joinable()) {
            stopping_.store(true);
            SetEvent(done_.get());
            feeder_.join();
        }
        if (device_) {
            waveOutReset(device_.get());
            for (Buffer& buffer : buffers_) {
                if ((buffer.header.dwFlags & WHDR_PREPARED) != 0) {
                    waveOutUnprepareHeader(device_.get(), &buffer.header, sizeof buffer.header);
                }
            }
        }
        device_.reset();
    }
    WaveOutAudioOutput(const WaveOutAudioOutput&) = delete;
    WaveOutAudioOutput& operator=(const WaveOutAudioOutput&) = delete;

    bool Open(std::string& problem) {
        done_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        if (!done_) {
            problem = "no event for the audio device";
            return false;
        }
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = kOutputChannels;
        format.nSamplesPerSec = kOutputRate;
        format.wBitsPerSample = 8 * sizeof(Sample);
        format.nBlockAlign = static_cast<WORD>(kOutputChannels * sizeof(Sample));
        format.nAvgBytesPerSec = kOutputRate * format.nBlockAlign;
        HWAVEOUT device = nullptr;
        const MMRESULT opened =
            waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done_.get()), 0,
                        CALLBACK_EVENT);
        if (opened != MMSYSERR_NOERROR) {
            problem = "the audio device cannot be opened: " + WaveOutErrorText(opened);
            return false;
        }
        device_.reset(device);
        for (Buffer& buffer : buffers_) {
            buffer.samples.assign(OutputSamples(kBufferMilliseconds), Sample{0});
            buffer.header.lpData = reinterpret_cast<LPSTR>(buffer.samples.data());
            buffer.header.dwBufferLength =
                static_cast<DWORD>(buffer.samples.size() * sizeof(Sample));
            const MMRESULT prepared =
                waveOutPrepareHeader(device_.get(), &buffer.header, sizeof buffer.header);
            if (prepared != MMSYSERR_NOERROR) {
                problem = "the audio buffers cannot be prepared: " + WaveOutErrorText(prepared);
                return false;
            }
        }
        feeder_ = std::thread([this] { Feed(); });
        return true;
    }

  private:
    struct Buffer {
        WAVEHDR header{};
        std::vector<Sample> samples;
    };

    void Feed() {
        while (!stopping_.load()) {
            for (Buffer& buffer : buffers_) {
                // Not queued: never written yet, or played to its end.
                if ((buffer.header.dwFlags & WHDR_INQUEUE) == 0) {
                    source_.pull(source_.context, buffer.samples.data(), buffer.samples.size());
                    if (waveOutWrite(device_.get(), &buffer.header, sizeof buffer.header) !=
                        MMSYSERR_NOERROR) {
                        return;
                    }
                }
            }
            WaitForSingleObject(done_.get(), INFINITE);
        }
    }

    const SampleSource source_;
    unique_event done_;
    unique_waveout device_;
    std::array<Buffer, kBuffers> buffers_{};
    std::atomic<bool> stopping_{false};
    std::thread feeder_;  // last: starts once everything above is set
};

}  // namespace

std::unique_ptr<AudioOutput> OpenAudioOutput(SampleSource source, std::string& problem) {
    auto output = std::make_unique<WaveOutAudioOutput>(source);
    if (!output->Open(problem)) {
        return nullptr;
    }
    return output;
}

}  // namespace vidrexsdk
