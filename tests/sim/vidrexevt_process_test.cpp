// Datagrams from another process, sent the way the README tells host
// developers to send them: with socat or nc.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "vidrexevt/vidrexevt.h"
#include "vidrexevt_test_support.h"

namespace vidrexevt_test {
namespace {

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty()) {
            continue;
        }
        folder.append("/").append(tool);
        if (::access(folder.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Runs `script` with sh, the datagram as $1 and the port as $2, so neither
// is ever read as shell syntax; true when it exits with 0.
bool RunShell(const char* script, const std::string& datagram, LONG port) {
    const std::string portText = std::to_string(port);
    const char* argv[] = {"sh", "-c", script, "sh", datagram.c_str(), portText.c_str(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0) {
        return false;
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Tool {
    const char* name;
    const char* script;
};

class FromAnotherProcess : public ::testing::TestWithParam<Tool> {};

TEST_P(FromAnotherProcess, AlarmAndMalformedDatagramArrive) {
    if (!OnPath(GetParam().name)) {
        GTEST_SKIP() << GetParam().name << " is not on PATH";
    }
    RecordingListener listener;
    ReceiverPtr receiver(GetAlarmRcv());
    ASSERT_NE(receiver, nullptr);
    ASSERT_EQ(receiver->SetListener(&listener), vidrexevt::kOk);
    const LONG port = VidrexEvtBoundPort(receiver.get());

    ASSERT_TRUE(RunShell(GetParam().script, AlarmJson(2), port));
    ASSERT_TRUE(listener.WaitForAlarms(1));
    const hostkit::AlarmRecord expected{
        "2024-03-07 13:05:09", "127.0.0.1", 2, 1, "M-17", "Motion", "zone 3"};
    EXPECT_EQ(listener.Alarms()[0], expected);

    ASSERT_TRUE(RunShell(GetParam().script, R"({"timeDate":"t","alarmType":1})", port));
    ASSERT_TRUE(listener.WaitForErrors(1));
    EXPECT_EQ(listener.Errors()[0].code, vidrexevt::kMissingField);
    EXPECT_EQ(listener.Errors()[0].description, "required field 'channel' is missing");

    ASSERT_TRUE(RunShell(GetParam().script, AlarmJson(3), port));
    ASSERT_TRUE(listener.WaitForAlarms(2));
    EXPECT_EQ(listener.Alarms()[1].channel, 3);
    EXPECT_EQ(receiver->SetListener(nullptr), vidrexevt::kOk);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, FromAnotherProcess,
    ::testing::Values(Tool{"socat", R"(printf '%s' "$1" | socat -u - UDP-SENDTO:127.0.0.1:"$2")"},
                      Tool{"nc", R"(printf '%s' "$1" | nc -u -w1 127.0.0.1 "$2")"}),
    [](const ::testing::TestParamInfo<Tool>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vidrexevt_test
