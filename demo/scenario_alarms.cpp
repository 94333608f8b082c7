// The flat alarm functions: the listener on a loopback port, an alarm and a
// malformed datagram sent from the demo itself, optionally alarms sent from
// outside (nc, socat) while the step waits.
#include <chrono>
#include <string>
#include <thread>

#include <mediacontrol/mediacontrol.h>
#include "hostkit/alarm_inbox.h"
#include "hostkit/datagram_sender.h"
#include "hostkit/wait_until.h"
#include "report.h"
#include "scenarios.h"

namespace demo {
namespace {

// What the alarm callbacks received (plain functions reach only this).
hostkit::AlarmInbox& Inbox() {
    // One inbox for the whole process: the callbacks fill it and the steps below wait on it. It
    // keeps its records between steps, so each step works from the count it found at the start.
    static hostkit::AlarmInbox inbox;
    return inbox;
}

void MEDIACONTROL_CALLBACK OnAlarm(const char* timeDate, const char* ipaddr, int32_t channel,
                                   int32_t alarmType, const char* messageID,
                                   const char* messageText, const char* information) {
    // Stores first and prints from the returned record, so the line shows what the checks will
    // compare.
    const hostkit::AlarmRecord alarm =
        Inbox().Record(timeDate, ipaddr, channel, alarmType, messageID, messageText, information);
    Say("alarm: time " + alarm.timeDate + ", from " + alarm.ipaddr + ", channel " +
        std::to_string(channel) + ", type " + std::to_string(alarmType) + ", id " +
        alarm.messageID + ", text \"" + alarm.messageText + "\", information \"" +
        alarm.information + "\"");
}

void MEDIACONTROL_CALLBACK OnAlarmError(int32_t errorCode, const char* description) {
    const hostkit::AlarmErrorRecord error = Inbox().RecordError(errorCode, description);
    Say("alarm error " + std::to_string(errorCode) + ": " + error.description);
}

// Sends one alarm to the listener over loopback and checks that the callback received the same
// values. Used before and after the malformed datagram, with `step` telling the two verdicts
// apart.
void SendOwnAlarm(int port, const char* step) {
    // The address is not in the datagram below, so it has to come from where the datagram was sent
    // from; the other values must match the JSON text field by field.
    const hostkit::AlarmRecord expected{
        "2024-03-07 13:05:09", "127.0.0.1", 2, 1, "M-17", "Motion", "zone 3"};
    const std::string datagram =
        R"({"timeDate":"2024-03-07 13:05:09","channel":2,"alarmType":1,)"
        R"("messageID":"M-17","messageText":"Motion","information":"zone 3"})";
    // Counted before sending. Counting afterwards could include an alarm that had already arrived,
    // and the wait would then expect one more.
    const std::size_t before = Inbox().AlarmCount();
    std::string error;
    if (!hostkit::SendDatagram(port, datagram, error)) {
        Fail(step, error);
        return;
    }
    const bool arrived = Inbox().WaitForAlarms(before + 1, std::chrono::seconds(5));
    // `before` is also the index of the first new record: with one alarm already stored, the wait
    // is for two and this reads element 1.
    const hostkit::AlarmRecord got = arrived ? Inbox().Alarms()[before] : hostkit::AlarmRecord{};
    Verdict(arrived && got == expected, step, "the callback got the values sent",
            arrived ? "the callback got other values" : "no alarm within 5 s");
}

void SendMalformed(int port) {
    const char* step = "alarms: malformed datagram";
    const std::size_t before = Inbox().ErrorCount();
    std::string error;
    // The channel is a word where a number belongs, so this should reach the error callback rather
    // than the alarm callback.
    if (!hostkit::SendDatagram(port, R"({"timeDate":"2024-03-07 13:05:09","channel":"two"})",
                               error)) {
        Fail(step, error);
        return;
    }
    const bool arrived = Inbox().WaitForErrors(before + 1, std::chrono::seconds(5));
    const hostkit::AlarmErrorRecord got =
        arrived ? Inbox().Errors()[before] : hostkit::AlarmErrorRecord{};
    // A zero code or an empty description does not count as a reported error, even when the
    // callback came.
    Verdict(arrived && got.code != 0 && !got.description.empty(), step,
            "the error callback got code " + std::to_string(got.code) + ": " + got.description,
            "no error callback within 5 s");
}

void WaitForOutsideAlarms(int port, int seconds) {
    // Both counts are taken before the instructions are printed, so an alarm sent straight away is
    // included.
    const std::size_t before = Inbox().AlarmCount();
    const std::size_t errorsBefore = Inbox().ErrorCount();
    Say("waiting " + std::to_string(seconds) + " s for alarms from outside; send one with:");
    Say("  printf '%s' '{\"timeDate\":\"2024-03-07 13:05:09\",\"channel\":2,\"alarmType\":1,"
        "\"messageText\":\"Door\"}' | nc -u -w1 127.0.0.1 " +
        std::to_string(port));
    Say("  printf '%s' '{\"timeDate\":\"2024-03-07 13:05:09\",\"channel\":2,\"alarmType\":1}' "
        "| socat -u - UDP-SENDTO:127.0.0.1:" +
        std::to_string(port));
    // Waits the full time however many alarms come. The result is only printed as the growth of
    // the counts, with no verdict, since nobody has to send anything.
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Say(std::to_string(Inbox().AlarmCount() - before) + " alarm(s) and " +
        std::to_string(Inbox().ErrorCount() - errorsBefore) +
        " malformed datagram(s) arrived from outside");
}

}  // namespace

// Runs the steps in a fixed order: start the listener, send a good alarm, a malformed one,
// optionally wait for outside ones, send a good one again, stop. The later steps need the
// listener, so a failed start ends the scenario.
void RunAlarms(const DemoContext& context) {
    // Taken from the context rather than the options, where 0 only asks for a free port and could
    // not be sent to.
    const int port = context.alarmPort;
    const int32_t started = AlarmListenerStart(port, &OnAlarm, &OnAlarmError);
    if (!Verdict(started == 0, "alarms: listener started", "on 127.0.0.1:" + std::to_string(port),
                 "AlarmListenerStart(" + std::to_string(port) + ") returned " +
                     std::to_string(started))) {
        // Stop is called after a failed start as well, and its result is ignored because the
        // failure has already been reported.
        AlarmListenerStop();
        return;
    }
    SendOwnAlarm(port, "alarms: alarm sent by the demo");
    SendMalformed(port);
    if (context.options.alarmWaitSeconds > 0) {
        WaitForOutsideAlarms(port, context.options.alarmWaitSeconds);
    }
    // The same alarm once more shows that the listener survived the bad datagram; the first send
    // alone could not tell.
    SendOwnAlarm(port, "alarms: still receiving after the malformed datagram");
    const int32_t stopped = AlarmListenerStop();
    Verdict(stopped == 0, "alarms: listener stopped", "",
            "AlarmListenerStop() returned " + std::to_string(stopped));
}

}  // namespace demo
