// The system's audio device, playing the output format (audio_format.h):
// SDL2 on Linux (audio_output_sdl.cpp), waveOut on Windows
// (audio_output_waveout.cpp).
//
// An output pulls its samples: its own thread (SDL's audio thread, the
// waveOut feeder) calls the source whenever the device wants more, and the
// source must fill the buffer at once, without waiting on anything but a
// short lock, and must not throw. The source outlives the output.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "audio/audio_format.h"

namespace vidrexsdk {

struct SampleSource {
    // Fills samples[0..count) (count is a whole number of frames). Runs on
    // the output's thread.
    void (*pull)(void* context, Sample* samples, std::size_t count) = nullptr;
    void* context = nullptr;
};

class AudioOutput {
  public:
    // Stops the device: no pull runs once the destructor has returned.
    // Never from inside a pull.
    virtual ~AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

  protected:
    AudioOutput() = default;
};

// Opens the default audio device and starts pulling from `source`. Null,
// with the reason in `problem`, when the system has no usable device. Any
// thread.
std::unique_ptr<AudioOutput> OpenAudioOutput(SampleSource source, std::string& problem);

}  // namespace vidrexsdk
