// An exception inside the window's build or teardown: one log entry under
// the step's name, nothing thrown to the host base, nothing left behind.
#include <ostream>
#include <stdexcept>

#include "platform/afx/exception.h"
#include "player/host_text.h"
#include "player_fixture.h"
#include "support/ansi_page.h"

namespace player_test {
namespace {

using fakes::Kind;
using fakes::Recorder;

struct Failure {
    const char* name;
    std::function<void()> raise;
    std::wstring message;
};

const Failure kFailures[] = {
    {"framework exception", [] { throw new CSimpleException(L"device gone"); },
     L"Exception occur: device gone"},
    // The message of a runtime error is in the ANSI code page.
    {"runtime error",
     [] {
         throw std::runtime_error(
             test_support::InAnsiPage("stream \xc3\xbc broken", "stream \xfc broken"));
     },
     L"Runtime error: stream \u00fc broken"},
    {"anything else", [] { throw 7; }, L"Other failure: Corruption memory maybe"},
};

void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.name;
}

class WindowStepFailureTest : public PlayerFixture, public ::testing::WithParamInterface<Failure> {
  protected:
    std::vector<test_support::LogEntry> EntriesOf(const std::wstring& method) const {
        std::vector<test_support::LogEntry> found;
        for (const auto& entry : drive_.Log().Entries()) {
            if (entry.method == method) {
                found.push_back(entry);
            }
        }
        return found;
    }
};

TEST_P(WindowStepFailureTest, AFailingBuildLogsOnceAndGivesANullHandle) {
    const Failure& failure = GetParam();
    const std::size_t logged = EntriesOf(L"BuildWindowCore").size();
    const std::size_t texts = TarvelMediaControl::LiveHostTexts();
    Recorder::Get().OnCall("OpenLive", failure.raise);
    TestPlayer& player = MakeLive();
    EXPECT_EQ(Build(player), nullptr);

    const auto entries = EntriesOf(L"BuildWindowCore");
    ASSERT_EQ(entries.size(), logged + 1);
    EXPECT_EQ(entries.back().message, failure.message);
    // The steps after the failing one did not run.
    EXPECT_EQ(Recorder::Get().Count("Close"), 0);

    // The window made before the failure and the session go with the
    // control, though the base never hosted the window.
    Drop(player);
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0);
    EXPECT_EQ(TarvelMediaControl::LiveHostTexts(), texts);
    EXPECT_FALSE(ClassRegistered()) << "its window is gone too";
}

TEST_P(WindowStepFailureTest, AFailingTeardownLogsOnceAndReturns) {
    const Failure& failure = GetParam();
    const std::size_t logged = EntriesOf(L"DestroyWindowCore").size();
    const std::size_t texts = TarvelMediaControl::LiveHostTexts();
    TestPlayer& player = MakeArchive();
    const HWND window = Build(player);
    ASSERT_NE(window, nullptr);
    // Inside the session's close, on its way to releasing the library.
    Recorder::Get().OnCall("Close", failure.raise);

    EXPECT_NO_THROW(player.Dispose());
    const auto entries = EntriesOf(L"DestroyWindowCore");
    ASSERT_EQ(entries.size(), logged + 1);
    EXPECT_EQ(entries.back().message, failure.message);

    Drop(player);
    EXPECT_EQ(Recorder::Get().Live(Kind::Vidrex), 0) << "the session was freed all the same";
    EXPECT_EQ(Recorder::Get().Live(Kind::Picture), 0);
    EXPECT_EQ(TarvelMediaControl::LiveHostTexts(), texts);
    EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(Failures, WindowStepFailureTest, ::testing::ValuesIn(kFailures));

}  // namespace
}  // namespace player_test
