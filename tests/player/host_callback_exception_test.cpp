// A host callback that throws the framework's exception: the sink's guard
// logs it once under its handler's name and the library's call returns; the
// process goes on.
#include <atomic>
#include <string>

#include "fakes/fake_sdk.h"
#include "platform/afx/exception.h"
#include "player_fixture.h"

namespace player_test {
namespace {

using HostCallbackExceptionTest = PlayerFixture;

TEST_F(HostCallbackExceptionTest, AFrameworkExceptionFromEachCallbackIsLoggedOnceByItsHandler) {
    TestPlayer& player = MakeLive();
    player.SetDelegate([](LONG, LONG) { throw new CMemoryException(); },
                       [](LONG, LONG) { throw new CMemoryException(); },
                       [](LONG, const wchar_t*) {},
                       [](LONG, const wchar_t*) { throw new CMemoryException(); });
    ASSERT_NE(Build(player), nullptr);

    struct Event {
        const wchar_t* method;
        bool (*deliver)();
    };
    const Event events[] = {
        {L"OnPlayStatus", [] { return fakes::DeliverPlayStatus(1, kChannel, 2); }},
        {L"OnDevStatus", [] { return fakes::DeliverDevStatus(1, kChannel, 1); }},
        {L"OnError", [] { return fakes::DeliverError(1, 17, "stream lost"); }},
    };
    wchar_t expected[255] = {};
    CException* sample = new CMemoryException();  // only for its message
    sample->GetErrorMessage(expected, 255);
    sample->Delete();
    const std::wstring entry = std::wstring(L"Exception occur: ") + expected;
    for (const Event& event : events) {
        SCOPED_TRACE(testing::Message() << event.method);
        bool delivered = false;
        // From the library's own thread, as the library delivers.
        fakes::OnOtherThread([&] { delivered = event.deliver(); });
        EXPECT_TRUE(delivered);
        std::size_t exceptionEntries = 0;
        for (const auto& logged : drive_.Log().Entries()) {
            if (logged.method == event.method && logged.message == entry) {
                ++exceptionEntries;
            }
        }
        EXPECT_EQ(exceptionEntries, 1U);
    }
    EXPECT_EQ(player.GetPlayStatus(), 2);  // the sink got on with its work first
}

// The frame-time callback runs on the poll's timer thread: its framework
// exception ends that tick under the poll's handler, and the next tick
// comes all the same.
TEST_F(HostCallbackExceptionTest, AFrameworkExceptionFromTheFrameCallbackIsLoggedByThePoll) {
    fakes::Recorder::Get().SetResult("GetPlayState", 2);
    std::atomic<int> frames{0};
    TestPlayer& player = MakeLive();
    player.SetDelegate(
        nullptr, nullptr,
        [&frames](LONG, const wchar_t*) {
            if (frames.fetch_add(1) == 0) {
                throw new CSimpleException(L"host frame failed");
            }
        },
        nullptr);
    ASSERT_NE(Build(player), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return frames.load() >= 2; }, std::chrono::seconds(20)))
        << "the poll stopped after the exception";
    std::size_t entries = 0;
    for (const auto& logged : drive_.Log().Entries()) {
        if (logged.method == L"OnPlaybackRepeatCheck" &&
            logged.message == L"Exception occur: host frame failed") {
            ++entries;
        }
    }
    EXPECT_EQ(entries, 1U);
    Drop(player);
}

}  // namespace
}  // namespace player_test
