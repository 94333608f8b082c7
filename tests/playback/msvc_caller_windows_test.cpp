// The sink's tables as the video library's compiler calls them: the caller
// (tests/windows/vendor_caller_msvc.cpp) is compiled by clang for
// Microsoft's ABI and linked in, so every slot it calls is the slot the
// vendor's code would call. Any overload, virtual destructor or second base
// added to a vendor-called interface must keep these passing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "host_calls.h"
#include "playback/playback_cb.h"

extern "C" void VendorReportsEvents(void* listener, void* callBack);
extern "C" void VendorDeletesThroughCallBackView(void* callBack);

namespace {

// Frees of the watched address, counted by the replaced operator delete.
std::atomic<const void*> watched{nullptr};
std::atomic<int> watchedFrees{0};

// Records every event of both views, to show which slot reached which
// handler with which arguments.
class RecordingSink final : public IAppListener, public IAppCallBack {
  public:
    std::vector<std::string> lines;

    void* ScalarDeletingDestructor(unsigned flags) override {
        lines.push_back("destroy(" + std::to_string(flags) + ")");
        return this;
    }
    void OnError(LONG error, const char* description) override {
        lines.push_back("OnError(" + std::to_string(error) + "," + description + ")");
    }
    void OnPlayStatus(LONG channel, LONG status) override {
        lines.push_back("OnPlayStatus(" + std::to_string(channel) + "," + std::to_string(status) +
                        ")");
    }
    void OnMP4DownloadStatus(LONG status, const char* fileName) override {
        lines.push_back("OnMP4DownloadStatus(" + std::to_string(status) + "," + fileName + ")");
    }
    void OnPlayStatusCB(LONG status) override {
        lines.push_back("OnPlayStatusCB(" + std::to_string(status) + ")");
    }
    void OnOpStatusCB(LONG status) override {
        lines.push_back("OnOpStatusCB(" + std::to_string(status) + ")");
    }
    void OnFtpStatusCB(LONG status) override {
        lines.push_back("OnFtpStatusCB(" + std::to_string(status) + ")");
    }
};

TEST(VendorCompiledCaller, EverySlotItCallsReachesTheHandlerOfThatPosition) {
    RecordingSink sink;
    VendorReportsEvents(static_cast<IAppListener*>(&sink), static_cast<IAppCallBack*>(&sink));
    const std::vector<std::string> expected = {
        "OnError(-7,vendor error)",
        "OnPlayStatus(3,2)",
        "OnMP4DownloadStatus(100,clip.mp4)",
        "OnPlayStatusCB(5)",
    };
    EXPECT_EQ(sink.lines, expected);
}

TEST(VendorCompiledCaller, TheSinkPassesEventsToTheHostAndDiesOnceThroughSlotZero) {
    host_calls::Reset();
    auto* sink = new CPlaybackCB(host_calls::Play(), host_calls::Device(), host_calls::Error());
    VendorReportsEvents(static_cast<IAppListener*>(sink), static_cast<IAppCallBack*>(sink));
    EXPECT_EQ(host_calls::Lines(),
              (std::vector<std::string>{"error(-7,\"vendor error\")", "play(3,2)"}));
    EXPECT_EQ(sink->_LastPlayStatus.load(), 2);

    watched = sink;
    watchedFrees = 0;
    VendorDeletesThroughCallBackView(static_cast<IAppCallBack*>(sink));
    watched = nullptr;
    EXPECT_EQ(watchedFrees.load(), 1);
}

}  // namespace

// Counts frees of the watched object; everything else is freed as usual.
void operator delete(void* memory) noexcept {
    if (memory != nullptr && memory == watched.load()) {
        ++watchedFrees;
    }
    std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/) noexcept {
    ::operator delete(memory);
}
