// The fake video library: GetVidrex/DeleteVidrex/GetVidrexPicture/
// DeleteVidrexPicture and the objects behind them, recording every call.
#include <cstring>
#include <map>
#include <mutex>

#include "fakes/fake_sdk.h"
#include "fakes/recorder.h"
#include "sdk/vidrex.h"

namespace fakes {
namespace {

// Copies the text when the call is made, so a caller that reuses or wipes its buffer later does
// not change the record. A null pointer becomes nullopt and stays distinct from an empty text. The
// original pointer is kept beside the copy for LastTextPointer.
Text T(const char* text) {
    return Text{text != nullptr ? std::optional<std::string>(text) : std::nullopt, text};
}
// Brings different pointer types to the one pointer alternative of Arg. Only the address is kept,
// and it is the address of the interface passed in: for a class with several bases, a test must
// alias that same base pointer, or the line shows ptr.
const void* P(const void* pointer) {
    return pointer;
}

class FakeVidrex;

// Live fake Vidrex objects by creation number. Recursive, so that an event
// whose host callback deletes the object on the delivering thread does not
// deadlock.
std::recursive_mutex& RegistryMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
// Does not own the objects. GetVidrex adds an entry and DeleteVidrex removes it, and both hold
// RegistryMutex, as must any other reader.
std::map<int, FakeVidrex*>& Registry() {
    static std::map<int, FakeVidrex*> registry;
    return registry;
}

// Has no video behaviour of its own: an operation passes its name and arguments to Simple and
// returns the scripted result. That name is the key for results, hooks and counts, so changing the
// string breaks the tests that script it.
class FakeVidrex final : public Vidrex {
  public:
    // The number is taken on construction, so a factory call scripted to fail uses none: after one
    // failure the next object is still vidrex#1.
    FakeVidrex() : id_(Recorder::Get().NextObjectId(Kind::Vidrex)) {}
    ~FakeVidrex() = default;

    int Id() const { return id_; }
    // Not owned, and guarded by RegistryMutex. While it is null, deliveries to this object return
    // false.
    IAppListener* listener = nullptr;

    LONG GetConnectStatus() override { return Simple("GetConnectStatus", {}); }
    void Close() override { Simple("Close", {}); }
    LONG SetDeviceType(LONG deviceType) override { return Simple("SetDeviceType", {deviceType}); }
    LONG SetIPAddress(const char* address) override { return Simple("SetIPAddress", {T(address)}); }
    LONG SetPort(LONG port) override { return Simple("SetPort", {port}); }
    LONG GetOpenStatus() override { return Simple("GetOpenStatus", {}); }
    LONG SetUserName(const char* userName) override { return Simple("SetUserName", {T(userName)}); }
    // The recorded copy is moved in, not copied from a list: the only copy of
    // the password the fake makes stays in the recorder until its Reset.
    LONG SetPassword(const char* password) override {
        std::vector<Arg> args;
        args.emplace_back(T(password));
        return Simple("SetPassword", std::move(args));
    }
    LONG Op40(LONG value) override { return Simple("Op40", {value}); }
    LONG Op44(IAppListener* newListener) override {
        {
            // Waits for an event being delivered on another thread, so once this block ends no new
            // event reaches the old listener. The lock is released before Simple, because a hook
            // may wait for a thread that delivers an event.
            std::lock_guard lock(RegistryMutex());
            listener = newListener;
        }
        // The listener is already stored here, so a hook on Op44 can deliver to it. A scripted
        // failure result does not undo the change.
        return Simple("Op44", {P(newListener)});
    }
    LONG Op68(void* value) override { return Simple("Op68", {P(value)}); }
    LONG Op69(void* value) override { return Simple("Op69", {P(value)}); }
    void GetFrameTime(SVIDEO_FRAMETIME* frameTime) override {
        Simple("GetFrameTime", {P(frameTime)});
        // The call is recorded even for a null record; only the writing is skipped. The values are
        // fetched after Simple, so a hook on GetFrameTime can still set them for this same call.
        if (frameTime != nullptr) {
            auto [text, value] = Recorder::Get().FrameTime();
            std::strncpy(frameTime->text, text.c_str(), sizeof(frameTime->text) - 1);
            frameTime->value = value;
        }
    }
    LONG OpenLive(LONG channel, LONG& out, LONG flag, IAppCallBack* callBack) override {
        // OutRef copies the value that out has on entry. The fake never writes to out, so a test
        // that needs a new value there must set it by other means. The callback is recorded but
        // neither stored nor called.
        return Simple("OpenLive", {channel, OutRef{out}, flag, P(callBack)});
    }
    LONG OpenArchive(LONG channel, const char* time, LONG& out, LONG flag,
                     IAppCallBack* callBack) override {
        return Simple("OpenArchive", {channel, T(time), OutRef{out}, flag, P(callBack)});
    }
    LONG PlayControl(LONG command, LONG parameter, LONG& out, LONG flag,
                     IAppCallBack* callBack) override {
        return Simple("PlayControl", {command, parameter, OutRef{out}, flag, P(callBack)});
    }
    LONG GetPlayState() override { return Simple("GetPlayState", {}); }
    LONG SetDisplayWindow(HWND window) override { return Simple("SetDisplayWindow", {P(window)}); }
    void Op82() override { Simple("Op82", {}); }
    LONG CapturePicture(VidrexPicture* picture) override {
        return Simple("CapturePicture", {P(picture)});
    }
    LONG GetAdapterCount() override { return Simple("GetAdapterCount", {}); }
    LONG GetAdapterName(LONG index, char* buffer, LONG bufferSize) override {
        // The result comes from the script alone and does not depend on whether a name exists or
        // fits.
        const LONG result = Simple("GetAdapterName", {index, P(buffer), bufferSize});
        auto name = Recorder::Get().AdapterName(index);
        // A size of 0 or less must not get past this test: bufferSize - 1 would be negative and
        // turn into a huge unsigned length.
        if (buffer != nullptr && bufferSize > 0) {
            const std::string text = name.value_or("");
            // Leaves room for the terminator. With bufferSize 4 and the name "Adapter", n is
            // min(7, 3) = 3 and the buffer holds "Ada"; with bufferSize 1 only the terminator is
            // written. An index without a name gives an empty text.
            const std::size_t n = std::min(text.size(), static_cast<std::size_t>(bufferSize - 1));
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
        }
        return result;
    }
    LONG SelectAdapter(LONG index) override { return Simple("SelectAdapter", {index}); }
    LONG SetExportListener(IAppListener* value) override {
        // Recorded only: the Deliver functions keep using the listener from Op44.
        return Simple("SetExportListener", {P(value)});
    }
    LONG Op192(LONG value) override { return Simple("Op192", {value}); }
    LONG Op194(LONG value) override { return Simple("Op194", {value}); }
    LONG Op196(LONG value) override { return Simple("Op196", {value}); }
    LONG Op198(LONG value) override { return Simple("Op198", {value}); }
    LONG SetDisplayHeight(LONG pixels) override { return Simple("SetDisplayHeight", {pixels}); }
    LONG SetDisplayWidth(LONG pixels) override { return Simple("SetDisplayWidth", {pixels}); }
    LONG SetDigitalZoom(LONG scale) override { return Simple("SetDigitalZoom", {scale}); }
    LONG Op224(LONG value) override { return Simple("Op224", {value}); }
    LONG Op236(LONG value) override { return Simple("Op236", {value}); }
    LONG Op248(LONG value) override { return Simple("Op248", {value}); }
    LONG Op250(LONG value) override { return Simple("Op250", {value}); }
    LONG Op256(LONG value) override { return Simple("Op256", {value}); }
    LONG Op266(LONG value) override { return Simple("Op266", {value}); }
    LONG Op298(LONG value) override { return Simple("Op298", {value}); }
    LONG Op302(IAppListener* value) override { return Simple("Op302", {P(value)}); }
    LONG Op303(void* value) override { return Simple("Op303", {P(value)}); }
    LONG Op304(void* value, LONG flag) override { return Simple("Op304", {P(value), flag}); }
    LONG MP4Download(LONG channel, LONG start, const char* startTime, LONG startIsDst,
                     const char* endTime, LONG endIsDst, VIDEO_FORMAT format,
                     const char* fileName) override {
        // Arg has no enum alternative, so the format is recorded as its number.
        return Simple("MP4Download", {channel, start, T(startTime), startIsDst, T(endTime),
                                      endIsDst, static_cast<LONG>(format), T(fileName)});
    }
    LONG SetAudioStream(BOOL on) override { return Simple("SetAudioStream", {on}); }
    LONG SetAudioRcvVolumeLevel(LONG level) override {
        return Simple("SetAudioRcvVolumeLevel", {level});
    }
    LONG SetAudioRcvMute(LONG value) override { return Simple("SetAudioRcvMute", {value}); }
    LONG SetAudioSendVolumeLevel(LONG level) override {
        return Simple("SetAudioSendVolumeLevel", {level});
    }
    LONG SetAudioSendMute(LONG value) override { return Simple("SetAudioSendMute", {value}); }
    LONG Op362(void* value) override { return Simple("Op362", {P(value)}); }
    LONG Op366(void* value) override { return Simple("Op366", {P(value)}); }

  private:
    // The order matters. The call is recorded first, so it stays in the log even if the hook
    // throws; the result is fetched last, so the hook can still script the result of the very call
    // it runs in.
    LONG Simple(const char* op, std::vector<Arg> args) {
        Recorder& recorder = Recorder::Get();
        recorder.Record(Kind::Vidrex, id_, op, std::move(args));
        recorder.RunHook(op);
        return recorder.ResultFor(op);
    }

    int id_;
};

// Needs no registry entry, since no events are delivered to pictures. Saving writes no file; it
// records the name and returns the scripted result.
class FakePicture final : public VidrexPicture {
  public:
    FakePicture() : id_(Recorder::Get().NextObjectId(Kind::Picture)) {}
    ~FakePicture() = default;

    int Id() const { return id_; }

    LONG SaveImage(const char* fileName) override { return Simple("SaveImage", fileName); }
    LONG SaveJpeg(const char* fileName) override { return Simple("SaveJpeg", fileName); }

  private:
    LONG Simple(const char* op, const char* fileName) {
        Recorder& recorder = Recorder::Get();
        recorder.Record(Kind::Picture, id_, op, {T(fileName)});
        recorder.RunHook(op);
        return recorder.ResultFor(op);
    }
    int id_;
};

// Finds the listener and calls it with the registry lock held, which keeps the object alive
// against deletion on another thread. A callback must therefore not wait for another thread that
// calls Op44 or creates or deletes a Vidrex: that thread needs this lock.
template <typename Deliver>
bool WithListener(int vidrex, Deliver deliver) {
    std::lock_guard lock(RegistryMutex());
    auto found = Registry().find(vidrex);
    if (found == Registry().end() || found->second->listener == nullptr) {
        return false;
    }
    // The callback may delete the object and erase its entry, so found must not be used after this
    // line.
    deliver(*found->second->listener);
    return true;
}

}  // namespace

// Gives null both for an object that is gone and for one without a listener. The lock ends with
// the call, so the pointer is only a snapshot.
IAppListener* ListenerOf(int vidrex) {
    std::lock_guard lock(RegistryMutex());
    auto found = Registry().find(vidrex);
    return found != Registry().end() ? found->second->listener : nullptr;
}

// Capturing by reference is enough here and below, because WithListener runs the lambda before it
// returns.
bool DeliverPlayStatus(int vidrex, LONG channel, LONG status) {
    return WithListener(vidrex, [&](IAppListener& l) { l.OnPlayStatus(channel, status); });
}
bool DeliverDevStatus(int vidrex, LONG channel, LONG status) {
    return WithListener(vidrex, [&](IAppListener& l) { l.OnDevStatus(channel, status); });
}
// The listener receives the caller's own pointer, valid only as long as the caller's text; one
// that keeps the description must copy it.
bool DeliverError(int vidrex, LONG error, const char* description) {
    return WithListener(vidrex, [&](IAppListener& l) { l.OnError(error, description); });
}
bool DeliverMP4DownloadStatus(int vidrex, LONG status, const char* fileName) {
    return WithListener(vidrex, [&](IAppListener& l) { l.OnMP4DownloadStatus(status, fileName); });
}

}  // namespace fakes

using fakes::Kind;
using fakes::Recorder;

Vidrex* GetVidrex() {
    // A scripted failure leaves no trace in the number, the registry or the live count. Creation
    // is not recorded as a line either, whether it succeeds or fails.
    if (Recorder::Get().ConsumeFactoryFailure(Kind::Vidrex)) {
        return nullptr;
    }
    auto* vidrex = new fakes::FakeVidrex();  // released by DeleteVidrex, the library's contract
    {
        std::lock_guard lock(fakes::RegistryMutex());
        // Numbers restart after Recorder::Reset, so delete older objects first: one that still
        // held number 1 would lose its entry to the new object, and deleting it later would erase
        // the new object's entry.
        fakes::Registry()[vidrex->Id()] = vidrex;
    }
    Recorder::Get().AddLive(Kind::Vidrex, 1);
    return vidrex;
}

void DeleteVidrex(Vidrex* vidrex) {
    if (vidrex == nullptr) {
        return;
    }
    // Valid only for pointers that came from GetVidrex.
    auto* fake = static_cast<fakes::FakeVidrex*>(vidrex);
    Recorder::Get().Record(Kind::Vidrex, fake->Id(), "DeleteVidrex", {});
    // While the object is still whole, so a hook can see what its owner has
    // and has not released yet.
    Recorder::Get().RunHook("DeleteVidrex");
    {
        // Waits for a delivery on another thread to finish, and afterwards none can find the
        // object. This must come before the delete. If the hook above throws, this is not reached
        // and the object stays registered and live.
        std::lock_guard lock(fakes::RegistryMutex());
        fakes::Registry().erase(fake->Id());
    }
    Recorder::Get().AddLive(Kind::Vidrex, -1);
    delete fake;
}

VidrexPicture* GetVidrexPicture() {
    if (Recorder::Get().ConsumeFactoryFailure(Kind::Picture)) {
        return nullptr;
    }
    Recorder::Get().AddLive(Kind::Picture, 1);
    return new fakes::FakePicture();  // released by DeleteVidrexPicture
}

// Follows the order of DeleteVidrex without the registry step: the hook runs while the picture
// still exists and counts as live.
void DeleteVidrexPicture(VidrexPicture* picture) {
    if (picture == nullptr) {
        return;
    }
    auto* fake = static_cast<fakes::FakePicture*>(picture);
    Recorder::Get().Record(Kind::Picture, fake->Id(), "DeleteVidrexPicture", {});
    Recorder::Get().RunHook("DeleteVidrexPicture");
    Recorder::Get().AddLive(Kind::Picture, -1);
    delete fake;
}
