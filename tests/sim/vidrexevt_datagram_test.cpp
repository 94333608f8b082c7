// What a datagram turns into: an alarm with the sender's address, or an
// error that says what was wrong with it, with the receiver going on.
#include <gtest/gtest.h>

#include <string>

#include "vidrexevt/vidrexevt.h"
#include "vidrexevt_test_support.h"

namespace vidrexevt_test {
namespace {

// Runs one receiver with a recording listener for each test. SetUp starts reception and keeps the
// port it got in port_, tests send datagrams there, and TearDown stops reception while the
// listener still exists.
class DatagramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        receiver_.reset(GetAlarmRcv());
        ASSERT_NE(receiver_, nullptr);
        // Port 0 asks the system for any free port, so tests do not compete for a fixed number.
        // The number actually bound is only known after SetListener, which is why it is read back
        // below.
        ASSERT_EQ(receiver_->SetPortNo(0), vidrexevt::kOk);
        ASSERT_EQ(receiver_->SetListener(&listener_), vidrexevt::kOk);
        port_ = VidrexEvtBoundPort(receiver_.get());
        ASSERT_NE(port_, 0);
    }
    void TearDown() override {
        // gtest runs TearDown even after a fatal failure in SetUp, so receiver_ may still be null
        // here.
        if (receiver_) {
            EXPECT_EQ(receiver_->SetListener(nullptr), vidrexevt::kOk);
        }
    }

    // Declared before receiver_ because members are destroyed in reverse order: the receiver goes
    // first and cannot outlive the listener it calls.
    RecordingListener listener_;
    ReceiverPtr receiver_;
    LONG port_ = 0;
};

// A valid alarm padded with spaces inside the object to `size` bytes.
std::string PaddedAlarm(std::size_t size) {
    std::string json = AlarmJson(4);
    // Position 1 is just after the opening brace, where JSON ignores spaces, so the values stay
    // those of AlarmJson(4). `size` must be at least the unpadded length; a smaller one would wrap
    // the unsigned subtraction to a huge count.
    json.insert(1, size - json.size(), ' ');
    return json;
}

TEST_F(DatagramTest, AlarmsReachTheListenerWithTheirValues) {
    const hostkit::AlarmRecord full{
        "2024-03-07 13:05:09", "127.0.0.1", 2, 1, "M-17", "Motion", "zone 3"};
    // Differs from `full` only in the channel, 4 instead of 2, because PaddedAlarm builds on
    // AlarmJson(4).
    const hostkit::AlarmRecord fixed{
        "2024-03-07 13:05:09", "127.0.0.1", 4, 1, "M-17", "Motion", "zone 3"};
    // Absent and null optional texts must both arrive as empty strings. The integer case uses both
    // ends of the 32-bit range, with the minimum written as -2147483647 - 1 because 2147483648
    // does not fit an int literal.
    const struct {
        const char* name;
        std::string datagram;
        hostkit::AlarmRecord expected;
    } cases[] = {
        {"all fields", AlarmJson(2), full},
        {"only the required fields",
         R"({"timeDate":"t","channel":0,"alarmType":0})",
         {"t", "127.0.0.1", 0, 0, "", "", ""}},
        {"optional texts null",
         R"({"timeDate":"t","channel":1,"alarmType":2,"messageID":null,)"
         R"("messageText":null,"information":null})",
         {"t", "127.0.0.1", 1, 2, "", "", ""}},
        {"extreme integers",
         R"({"timeDate":"t","channel":-2147483648,"alarmType":2147483647})",
         {"t", "127.0.0.1", -2147483647 - 1, 2147483647, "", "", ""}},
        {"UTF-8 and escapes kept",
         R"({"timeDate":"t","channel":1,"alarmType":1,"messageText":"Bewegung \u00e4 – \"Tor\""})",
         {"t", "127.0.0.1", 1, 1, "", "Bewegung \xc3\xa4 \xe2\x80\x93 \"Tor\"", ""}},
        {"unknown fields and ipaddr ignored",
         R"({"ipaddr":"10.9.9.9","extra":[1],"timeDate":"t","channel":3,"alarmType":4})",
         {"t", "127.0.0.1", 3, 4, "", "", ""}},
        {"exactly the largest size", PaddedAlarm(vidrexevt::kMaxDatagramBytes), fixed},
    };
    const UdpSender sender;
    // The listener collects alarms over the whole table, so the wait is for a running total.
    // Waiting for the third alarm before sending the fourth datagram keeps back() tied to the
    // current case.
    std::size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sender.Send(port_, c.datagram));
        ASSERT_TRUE(listener_.WaitForAlarms(++count));
        EXPECT_EQ(listener_.Alarms().back(), c.expected);
    }
    EXPECT_TRUE(listener_.Errors().empty());
}

TEST_F(DatagramTest, AddressIsTheSendersNotOneInTheDatagram) {
    // Sends from a second loopback address while the JSON claims 127.0.0.1. The two differ, so a
    // receiver that believed the field would fail the check.
    const UdpSender other("127.0.0.2");
    ASSERT_TRUE(other.Send(port_, R"({"ipaddr":"127.0.0.1","timeDate":"t","channel":1,)"
                                  R"("alarmType":1})"));
    ASSERT_TRUE(listener_.WaitForAlarms(1));
    EXPECT_EQ(listener_.Alarms()[0].ipaddr, "127.0.0.2");
}

TEST_F(DatagramTest, MalformedDatagramsReachOnErrorAndReceivingGoesOn) {
    using namespace vidrexevt;
    // The numeric cases separate three outcomes. 2147483648 is an integer one above the 32-bit
    // maximum and gives kOutOfRange; 18446744073709551616 (2^64) no longer counts as an integer
    // and gives kWrongFieldType; 1e400 exceeds a double and gives kOutOfRange for the whole
    // datagram, even when it sits in a field the receiver would otherwise ignore. Sizes are tested
    // at 8193, one byte above the limit, and far beyond it.
    const struct {
        const char* name;
        std::string datagram;
        LONG code;
        std::string description;  // for kNotJson only its start, then the parser's message
    } cases[] = {
        {"not JSON", "Motion on channel 2", kNotJson, "datagram is not valid JSON: "},
        {"empty", "", kNotJson, "datagram is not valid JSON: "},
        {"cut short", R"({"timeDate":"t","channel":)", kNotJson, "datagram is not valid JSON: "},
        {"ill-formed UTF-8", "{\"timeDate\":\"\xff\",\"channel\":1,\"alarmType\":1}", kNotJson,
         "datagram is not valid JSON: "},
        {"an array", "[1,2]", kNotAnObject, "datagram must be a JSON object, not array"},
        {"a string", R"("alarm")", kNotAnObject, "datagram must be a JSON object, not string"},
        {"no timeDate", R"({"channel":1,"alarmType":1})", kMissingField,
         "required field 'timeDate' is missing"},
        {"no channel", R"({"timeDate":"t","alarmType":1})", kMissingField,
         "required field 'channel' is missing"},
        {"no alarmType", R"({"timeDate":"t","channel":1})", kMissingField,
         "required field 'alarmType' is missing"},
        {"channel as text", R"({"timeDate":"t","channel":"2","alarmType":1})", kWrongFieldType,
         "field 'channel' must be an integer"},
        {"channel fractional", R"({"timeDate":"t","channel":2.5,"alarmType":1})", kWrongFieldType,
         "field 'channel' must be an integer"},
        {"alarmType boolean", R"({"timeDate":"t","channel":2,"alarmType":true})", kWrongFieldType,
         "field 'alarmType' must be an integer"},
        {"timeDate null", R"({"timeDate":null,"channel":2,"alarmType":1})", kWrongFieldType,
         "field 'timeDate' must be a string"},
        {"messageID number", R"({"timeDate":"t","channel":2,"alarmType":1,"messageID":17})",
         kWrongFieldType, "field 'messageID' must be a string"},
        {"channel too large", R"({"timeDate":"t","channel":2147483648,"alarmType":1})", kOutOfRange,
         "field 'channel' is out of range (-2147483648..2147483647)"},
        {"alarmType too small", R"({"timeDate":"t","channel":1,"alarmType":-2147483649})",
         kOutOfRange, "field 'alarmType' is out of range (-2147483648..2147483647)"},
        {"number beyond a double", R"({"timeDate":"x","channel":1e400,"alarmType":1})", kOutOfRange,
         "datagram holds a number out of range: number overflow parsing '1e400'"},
        {"negative number beyond a double", R"({"timeDate":"x","channel":1,"alarmType":-1e400})",
         kOutOfRange, "datagram holds a number out of range: number overflow parsing '-1e400'"},
        {"number beyond a double in an unknown field", R"({"x":[1e999]})", kOutOfRange,
         "datagram holds a number out of range: number overflow parsing '1e999'"},
        {"integer beyond 64 bits",
         R"({"timeDate":"t","channel":18446744073709551616,"alarmType":1})", kWrongFieldType,
         "field 'channel' must be an integer"},
        {"one byte too large", PaddedAlarm(kMaxDatagramBytes + 1), kTooLarge,
         "datagram of 8193 bytes is larger than the 8192 bytes allowed"},
        {"far too large", PaddedAlarm(20000), kTooLarge,
         "datagram of 20000 bytes is larger than the 8192 bytes allowed"},
        {"NUL byte", std::string("{\"timeDate\":\"t\"\0,\"channel\":1,\"alarmType\":1}", 42),
         kContainsNul, "datagram contains a NUL byte at offset 15"},
        {"escaped NUL", R"({"timeDate":"t","channel":1,"alarmType":1,"information":"a\u0000b"})",
         kContainsNul, "field 'information' contains a NUL character"},
    };
    const UdpSender sender;
    std::size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sender.Send(port_, c.datagram));
        // Errors accumulate like alarms, so case n waits for n errors before back() is read.
        ASSERT_TRUE(listener_.WaitForErrors(++count));
        const hostkit::AlarmErrorRecord error = listener_.Errors().back();
        EXPECT_EQ(error.code, c.code);
        // The parser's own wording is not fixed here. It only has to be present after the prefix
        // and must not start with a bracketed tag.
        if (c.code == kNotJson) {
            EXPECT_TRUE(error.description.starts_with(c.description)) << error.description;
            const std::string parserMessage = error.description.substr(c.description.size());
            EXPECT_FALSE(parserMessage.empty());
            EXPECT_FALSE(parserMessage.starts_with("[")) << parserMessage;
        } else {
            EXPECT_EQ(error.description, c.description);
        }
    }
    // A valid alarm after all the bad datagrams shows that the receiver still runs. The list must
    // then hold exactly this one, with channel 9, so no malformed datagram was also delivered as
    // an alarm.
    ASSERT_TRUE(sender.Send(port_, AlarmJson(9)));
    ASSERT_TRUE(listener_.WaitForAlarms(1));
    const auto alarms = listener_.Alarms();
    ASSERT_EQ(alarms.size(), 1U);
    EXPECT_EQ(alarms[0].channel, 9);
}

// An exception thrown by the host's listener must not end the receiving thread: the alarm for
// channel 1 throws, and the one for channel 2 must still arrive.
TEST_F(DatagramTest, ListenerThatThrowsDoesNotStopReceiving) {
    listener_.onAlarm = [](const hostkit::AlarmRecord& alarm) {
        if (alarm.channel == 1) {
            throw std::runtime_error("host failure");
        }
    };
    // The hook is read on the receiving thread; restart so it is set before.
    ASSERT_EQ(receiver_->SetListener(nullptr), vidrexevt::kOk);
    // Names the port already in use; with 0 still set, the restart could bind another port and
    // port_ would be stale.
    ASSERT_EQ(receiver_->SetPortNo(port_), vidrexevt::kOk);
    ASSERT_EQ(receiver_->SetListener(&listener_), vidrexevt::kOk);

    const UdpSender sender;
    ASSERT_TRUE(sender.Send(port_, AlarmJson(1)));
    // Counts the alarm whose hook throws, so this relies on the listener recording an alarm before
    // it runs the hook.
    ASSERT_TRUE(listener_.WaitForAlarms(1));
    ASSERT_TRUE(sender.Send(port_, AlarmJson(2)));
    ASSERT_TRUE(listener_.WaitForAlarms(2));
    EXPECT_EQ(listener_.Alarms()[1].channel, 2);
}

}  // namespace
}  // namespace vidrexevt_test
