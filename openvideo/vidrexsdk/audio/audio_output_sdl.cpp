// SDL2's audio device. Tests choose SDL's "disk" driver (SDL_AUDIODRIVER=disk,
// SDL_DISKAUDIOFILE=<file>), which writes what reaches the device to a file.
#include <SDL.h>

#include <mutex>

#include "audio/audio_output.h"
#include "platform/unique_any.h"

namespace vidrexsdk {
namespace {

// SDL's subsystem start and stop, and its device list, are not safe from
// several threads at once; every player's output goes through this lock.
std::mutex& SdlMutex() {
    static std::mutex mutex;
    return mutex;
}

// SDL keeps data for every thread that calls it (its error text) and frees
// it only for threads of its own; the threads that call it here are the
// host's and the streams', so each call lets that data go before returning.
class SdlThreadDataRelease {
  public:
    SdlThreadDataRelease() = default;
    ~SdlThreadDataRelease() { SDL_TLSCleanup(); }
    SdlThreadDataRelease(const SdlThreadDataRelease&) = delete;
    SdlThreadDataRelease& operator=(const SdlThreadDataRelease&) = delete;
};

// A hold on SDL's audio subsystem, which SDL counts: started by the first
// holder, stopped with the last.
class SdlAudioSubsystem {
  public:
    SdlAudioSubsystem() = default;
    ~SdlAudioSubsystem() {
        if (held_) {
            const std::lock_guard lock(SdlMutex());
            const SdlThreadDataRelease release;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    SdlAudioSubsystem(const SdlAudioSubsystem&) = delete;
    SdlAudioSubsystem& operator=(const SdlAudioSubsystem&) = delete;

    bool Start(std::string& problem) {
        const std::lock_guard lock(SdlMutex());
        const SdlThreadDataRelease release;
        // A library inside a host's process leaves the host's signals alone.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            problem = std::string("no audio output: ") + SDL_GetError();
            return false;
        }
        held_ = true;
        return true;
    }

  private:
    bool held_ = false;
};

void CloseDevice(SDL_AudioDeviceID device) {
    const std::lock_guard lock(SdlMutex());
    const SdlThreadDataRelease release;
    // Waits for a callback in flight.
    SDL_CloseAudioDevice(device);
}
using unique_sdl_audio_device = unique_any<SDL_AudioDeviceID, &CloseDevice, SDL_AudioDeviceID{0}>;

class SdlAudioOutput final : public AudioOutput {
  public:
    explicit SdlAudioOutput(SampleSource source) : source_(source) {}

    bool Open(std::string& problem) {
        if (!subsystem_.Start(problem)) {
            return false;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = kOutputRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kOutputChannels;
        // About 21 ms a buffer: small enough to follow a volume change at
        // once, large enough for a loaded machine.
        wanted.samples = 1024;
        wanted.callback = &SdlAudioOutput::Fill;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        const std::lock_guard lock(SdlMutex());
        const SdlThreadDataRelease release;
        // No change allowed: SDL converts to what the device takes.
        device_.reset(SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0));
        if (!device_) {
            problem = std::string("the audio device cannot be opened: ") + SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(device_.get(), 0);
        return true;
    }

  private:
    static void SDLCALL Fill(void* context, Uint8* stream, int bytes) {
        const auto* self = static_cast<const SdlAudioOutput*>(context);
        self->source_.pull(self->source_.context, reinterpret_cast<Sample*>(stream),
                           static_cast<std::size_t>(bytes) / sizeof(Sample));
    }

    SdlAudioSubsystem subsystem_;  // first: outlives the device
    const SampleSource source_;
    unique_sdl_audio_device device_;  // last: closed first, so no callback outlives the rest
};

}  // namespace

std::unique_ptr<AudioOutput> OpenAudioOutput(SampleSource source, std::string& problem) {
    auto output = std::make_unique<SdlAudioOutput>(source);
    if (!output->Open(problem)) {
        return nullptr;
    }
    return output;
}

}  // namespace vidrexsdk
