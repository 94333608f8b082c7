// What a host's alarm callbacks received: the seven values of each alarm and
// each error's code and description, kept in arrival order. The one alarm
// recorder of the demo and the tests; header-only, so the simulated
// libraries' own tests take its records without linking anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/wait_until.h"

namespace hostkit {

struct AlarmRecord {
    std::string timeDate;
    std::string ipaddr;
    std::int32_t channel = 0;
    std::int32_t alarmType = 0;
    std::string messageID;
    std::string messageText;
    std::string information;

    bool operator==(const AlarmRecord&) const = default;
};

struct AlarmErrorRecord {
    std::int32_t code = 0;
    std::string description;

    bool operator==(const AlarmErrorRecord&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const AlarmRecord& alarm) {
    return out << "{timeDate=\"" << alarm.timeDate << "\", ipaddr=\"" << alarm.ipaddr
               << "\", channel=" << alarm.channel << ", alarmType=" << alarm.alarmType
               << ", messageID=\"" << alarm.messageID << "\", messageText=\"" << alarm.messageText
               << "\", information=\"" << alarm.information << "\"}";
}

// A callback's text as a string; a null text reads "(null)".
inline std::string TextOrNull(const char* text) {
    return text != nullptr ? text : "(null)";
}

// Filled from the callbacks' threads, read from any thread.
class AlarmInbox {
  public:
    // The alarm callback's seven values, recorded with the calling thread.
    AlarmRecord Record(const char* timeDate, const char* ipaddr, std::int32_t channel,
                       std::int32_t alarmType, const char* messageID, const char* messageText,
                       const char* information) {
        AlarmRecord alarm{TextOrNull(timeDate),
                          TextOrNull(ipaddr),
                          channel,
                          alarmType,
                          TextOrNull(messageID),
                          TextOrNull(messageText),
                          TextOrNull(information)};
        const std::lock_guard lock(mutex_);
        alarms_.push_back(alarm);
        alarmThreads_.push_back(std::this_thread::get_id());
        return alarm;
    }
    AlarmErrorRecord RecordError(std::int32_t code, const char* description) {
        AlarmErrorRecord error{code, TextOrNull(description)};
        const std::lock_guard lock(mutex_);
        errors_.push_back(error);
        return error;
    }

    std::size_t AlarmCount() const {
        const std::lock_guard lock(mutex_);
        return alarms_.size();
    }
    std::size_t ErrorCount() const {
        const std::lock_guard lock(mutex_);
        return errors_.size();
    }
    std::vector<AlarmRecord> Alarms() const {
        const std::lock_guard lock(mutex_);
        return alarms_;
    }
    std::vector<AlarmErrorRecord> Errors() const {
        const std::lock_guard lock(mutex_);
        return errors_;
    }
    // The thread each alarm arrived on, in the order of Alarms().
    std::vector<std::thread::id> AlarmThreads() const {
        const std::lock_guard lock(mutex_);
        return alarmThreads_;
    }

    // True once at least `count` alarms (errors) have arrived in all.
    bool WaitForAlarms(std::size_t count,
                       std::chrono::milliseconds timeout = kGenerousDeadline) const {
        return WaitUntil([&] { return AlarmCount() >= count; }, timeout);
    }
    bool WaitForErrors(std::size_t count,
                       std::chrono::milliseconds timeout = kGenerousDeadline) const {
        return WaitUntil([&] { return ErrorCount() >= count; }, timeout);
    }

  private:
    mutable std::mutex mutex_;  // guards the three lists
    std::vector<AlarmRecord> alarms_;
    std::vector<std::thread::id> alarmThreads_;
    std::vector<AlarmErrorRecord> errors_;
};

}  // namespace hostkit
