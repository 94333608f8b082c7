// The flat alarm functions of the real module against the simulated alarm
// receiver: datagrams on the loopback port reach the host's callbacks with
// their values and the sender's address, malformed and hostile ones reach the
// error callback, and neither stops the receiver nor the host, also for a
// datagram sent by another program. A port out of range receives nothing.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <mediacontrol/mediacontrol.h>
#include "hostkit/alarm_inbox.h"
#include "sim_environment.h"
// The error codes the simulated receiver documents.
#include "vidrexevt/vidrexevt.h"

namespace e2e {
namespace {

// The flat alarm callbacks carry no context argument, so they find the current test's inbox
// through this pointer. It has to be set before AlarmListenerStart and may be cleared only after
// AlarmListenerStop.
hostkit::AlarmInbox* inbox = nullptr;

void MEDIACONTROL_CALLBACK OnAlarm(const char* timeDate, const char* ipaddr, int32_t channel,
                                   int32_t alarmType, const char* messageID,
                                   const char* messageText, const char* information) {
    inbox->Record(timeDate, ipaddr, channel, alarmType, messageID, messageText, information);
}
void MEDIACONTROL_CALLBACK OnAlarmError(int32_t code, const char* description) {
    inbox->RecordError(code, description);
}

// Gives each test a receiver of its own on a free port, with an inbox that starts empty, so the
// tests can wait for exact counts from zero.
class AlarmsE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        inbox = &inbox_;
        port_ = FreeUdpPort();
        ASSERT_NE(port_, 0);
        ASSERT_EQ(AlarmListenerStart(port_, &OnAlarm, &OnAlarmError), 0);
    }
    void TearDown() override {
        // Stopped first: a callback arriving after the pointer is cleared would go through null.
        // The inbox itself is a member and lives on until the fixture is destroyed.
        EXPECT_EQ(AlarmListenerStop(), 0);
        inbox = nullptr;
    }

    std::size_t Alarms() const { return inbox_.AlarmCount(); }
    std::size_t Errors() const { return inbox_.ErrorCount(); }

    SimEnvironment environment_;
    hostkit::AlarmInbox inbox_;
    int port_ = 0;
};

TEST_F(AlarmsE2E, DatagramValuesAndSenderAddressReachTheCallback) {
    ASSERT_TRUE(SendUdp(port_,
                        R"({"timeDate":"2024-03-07 13:05:09","channel":2,"alarmType":7,)"
                        R"("messageID":"M-17","messageText":"Motion","information":"zone 3"})"));
    ASSERT_TRUE(hostkit::WaitUntil([&] { return Alarms() == 1; }));

    const hostkit::AlarmRecord alarm = inbox_.Alarms().front();
    EXPECT_EQ(alarm.timeDate, "2024-03-07 13:05:09");
    EXPECT_EQ(alarm.ipaddr, "127.0.0.1");
    EXPECT_EQ(alarm.channel, 2);
    EXPECT_EQ(alarm.alarmType, 7);
    EXPECT_EQ(alarm.messageID, "M-17");
    EXPECT_EQ(alarm.messageText, "Motion");
    EXPECT_EQ(alarm.information, "zone 3");
    // The callback runs on a thread other than the test's, which is why the test waits for the
    // count before it reads a record.
    EXPECT_NE(inbox_.AlarmThreads().front(), std::this_thread::get_id());
    EXPECT_EQ(Errors(), 0U);
}

TEST_F(AlarmsE2E, MalformedDatagramsReachTheErrorCallbackAndReceivingGoesOn) {
    struct Case {
        const char* datagram;
        int code;
        const char* inDescription;
    };
    const Case cases[] = {
        {"not json", vidrexevt::kNotJson, "not valid JSON"},
        {R"({"channel":2,"alarmType":1})", vidrexevt::kMissingField, "timeDate"},
        {R"({"timeDate":"x","channel":"two","alarmType":1})", vidrexevt::kWrongFieldType,
         "channel"},
    };
    // One datagram at a time: the next goes out only when the error count has reached i + 1. That
    // ties Errors()[i] to cases[i]; after the second datagram the count must be 2 and the entry at
    // index 1 belongs to it.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].datagram);
        ASSERT_TRUE(SendUdp(port_, cases[i].datagram));
        ASSERT_TRUE(hostkit::WaitUntil([&] { return Errors() == i + 1; }));
        const hostkit::AlarmErrorRecord error = inbox_.Errors()[i];
        EXPECT_EQ(error.code, cases[i].code);
        EXPECT_NE(error.description.find(cases[i].inDescription), std::string::npos)
            << error.description;
    }
    // A valid datagram after the bad ones shows that the receiver still works. It has only the
    // three fields timeDate, channel and alarmType, so the others are optional.
    ASSERT_TRUE(SendUdp(port_, R"({"timeDate":"t","channel":1,"alarmType":1})"));
    EXPECT_TRUE(hostkit::WaitUntil([&] { return Alarms() == 1; })) << "the receiver stopped";
    EXPECT_EQ(Errors(), std::size(cases));
}

// Datagrams that once ended the host's process from the receiver's thread,
// and inputs of their kind the fuzzer of the datagram parser tries.
TEST_F(AlarmsE2E, HostileDatagramsReachTheErrorCallbackAndTheHostGoesOn) {
    struct Case {
        // A std::string rather than a pointer, because one case is put together at run time and a
        // pointer into that temporary would dangle.
        std::string datagram;
        int code;
        const char* inDescription;
    };
    // 1e400 and 1e309 are well-formed JSON numbers but lie above the largest double, about
    // 1.8e308, so the code is kOutOfRange and not kNotJson; the nested one counts although it sits
    // in a field no alarm has. The 4000 nested arrays parse and are refused only for not being an
    // object. The last two hold the lone surrogate U+D800, once as raw bytes that are not valid
    // UTF-8 and once as a JSON escape.
    const Case cases[] = {
        {R"({"timeDate":"x","channel":1e400,"alarmType":1})", vidrexevt::kOutOfRange,
         "number overflow parsing '1e400'"},
        {R"([-1E+99999])", vidrexevt::kOutOfRange, "number overflow"},
        {R"({"timeDate":"x","channel":1,"alarmType":1,"x":{"y":[1e309]}})", vidrexevt::kOutOfRange,
         "number overflow"},
        {std::string(4000, '[') + std::string(4000, ']'), vidrexevt::kNotAnObject, "array"},
        {"{\"timeDate\":\"\xed\xa0\x80\",\"channel\":1,\"alarmType\":1}", vidrexevt::kNotJson,
         "not valid JSON"},
        {R"({"timeDate":"\ud800","channel":1,"alarmType":1})", vidrexevt::kNotJson,
         "not valid JSON"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Traces the index, since one datagram is 8000 characters long and another is not valid
        // UTF-8.
        SCOPED_TRACE(i);
        ASSERT_TRUE(SendUdp(port_, cases[i].datagram));
        ASSERT_TRUE(hostkit::WaitUntil([&] { return Errors() == i + 1; }));
        const hostkit::AlarmErrorRecord error = inbox_.Errors()[i];
        EXPECT_EQ(error.code, cases[i].code) << error.description;
        EXPECT_NE(error.description.find(cases[i].inDescription), std::string::npos)
            << error.description;
    }
    ASSERT_TRUE(SendUdp(port_, R"({"timeDate":"t","channel":1,"alarmType":1})"));
    EXPECT_TRUE(hostkit::WaitUntil([&] { return Alarms() == 1; })) << "the receiver stopped";
}

// The sockets this process holds open.
int OpenSockets() {
    int count = 0;
    // Each entry is a symbolic link, and that of a socket reads like "socket:[12345]". The listing
    // also holds the descriptor that reads the folder, which is no socket and is not counted.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // With the error_code overload a descriptor that closes between listing and reading is
        // passed over instead of throwing.
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with("socket:")) {
            ++count;
        }
    }
    return count;
}

TEST(AlarmsPortE2E, PortOutOfRangeReturnsTheReceiversRefusalAndReceivesNothing) {
    // Values that a plain cast to 16 bits would turn into something usable: 65536 and INT_MIN
    // become 0, -1 and INT_MAX become 65535. The receiver has to refuse them before any such
    // narrowing.
    for (const int port : {65536, -1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(port);
        hostkit::AlarmInbox box;
        inbox = &box;
        // Only the difference matters, as the process may hold other sockets already.
        const int socketsBefore = OpenSockets();
        EXPECT_EQ(AlarmListenerStart(port, &OnAlarm, &OnAlarmError), vidrexevt::kPortOutOfRange);
        EXPECT_EQ(OpenSockets(), socketsBefore) << "a socket was opened for a refused port";
        // After this refusal a stop still returns kOk, while after the refused port 0 in the next
        // test it returns -1.
        EXPECT_EQ(AlarmListenerStop(), vidrexevt::kOk);
        inbox = nullptr;
        EXPECT_EQ(box.AlarmCount(), 0U);
        EXPECT_EQ(box.ErrorCount(), 0U);
    }
}

// The library would bind a port of the system's choosing, which the host
// could never learn nor tell its devices.
TEST(AlarmsPortE2E, PortZeroIsRefusedAndOpensNoSocket) {
    hostkit::AlarmInbox box;
    inbox = &box;
    const int socketsBefore = OpenSockets();
    EXPECT_EQ(AlarmListenerStart(0, &OnAlarm, &OnAlarmError), ALARMLISTENER_PORT_REFUSED);
    EXPECT_EQ(OpenSockets(), socketsBefore);
    EXPECT_EQ(AlarmListenerStop(), -1) << "nothing was started";
    inbox = nullptr;
}

TEST_F(AlarmsE2E, DatagramFromAnotherProgramArrives) {
    const auto datagram = environment_.File("alarm.json");
    // The stream is a temporary that closes at the end of this statement, so the whole datagram is
    // on disk before socat opens the file.
    std::ofstream(datagram, std::ios::binary)
        << R"({"timeDate":"2024-03-07 14:00:00","channel":4,"alarmType":2,"messageText":"Door"})";
    // The -u option makes socat copy one way only, from the file to the receiver's port.
    std::vector<std::string> args{"socat", "-u", "OPEN:" + datagram.string(),
                                  "UDP-SENDTO:127.0.0.1:" + std::to_string(port_)};
    // posix_spawnp takes an array of char pointers ended by a null. They point into the strings of
    // args, which must not be changed or moved until the child is started.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "socat", nullptr, nullptr, argv.data(), environ) != 0) {
        GTEST_SKIP() << "socat is not installed";
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A failed start can also show up as a child that exits with 127, depending on how the system
    // implements posix_spawnp. Both forms skip the test; other failures of socat fail it.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        GTEST_SKIP() << "socat could not be run";
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "socat failed: " << status;

    ASSERT_TRUE(hostkit::WaitUntil([&] { return Alarms() == 1; }));
    const hostkit::AlarmRecord alarm = inbox_.Alarms().front();
    EXPECT_EQ(alarm.timeDate, "2024-03-07 14:00:00");
    EXPECT_EQ(alarm.ipaddr, "127.0.0.1");
    EXPECT_EQ(alarm.channel, 4);
    EXPECT_EQ(alarm.alarmType, 2);
    // A field the datagram leaves out arrives as an empty string.
    EXPECT_EQ(alarm.messageID, "");
    EXPECT_EQ(alarm.messageText, "Door");
}

}  // namespace
}  // namespace e2e
