/*
 * Turns host callback calls into text lines and keeps them in one process-wide list for tests to
 * read. The callbacks build their line and hand it to Record, which stores the line and the text
 * pointer and may then throw what SetThrow chose. One mutex guards the list, the pointer and the
 * throw choice, so callbacks may arrive on a different thread from the reader. The state outlives
 * a test, so Reset has to run between tests.
 */
#include "host_calls.h"

#include <mutex>
#include <stdexcept>

#include "platform/afx/exception.h"

namespace host_calls {
namespace {

std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<std::string>& Recorded() {
    static std::vector<std::string> lines;
    return lines;
}
Throw& Throwing() {
    static Throw what = Throw::Nothing;
    return what;
}
const char*& Text() {
    static const char* text = nullptr;
    return text;
}

// A call that passes no text stores null, replacing the pointer of an earlier call.
void Record(std::string line, const char* text = nullptr) {
    // The choice is copied under the lock and acted on after it, so the exception leaves with the
    // mutex already free.
    Throw what = Throw::Nothing;
    {
        std::lock_guard lock(Mutex());
        Recorded().push_back(std::move(line));
        Text() = text;
        what = Throwing();
    }
    if (what == Throw::FrameworkException) {
        throw new CSimpleException(L"host failed");  // the framework's convention
    }
    if (what == Throw::OtherException) {
        throw std::runtime_error("host failed");
    }
}

// Null prints as a bare null, while empty text prints as a pair of quotes, so the two stay
// distinct.
std::string Quoted(const char* text) {
    return text != nullptr ? "\"" + std::string(text) + "\"" : "null";
}

}  // namespace

void Reset() {
    std::lock_guard lock(Mutex());
    Recorded().clear();
    Throwing() = Throw::Nothing;
    Text() = nullptr;
}

std::vector<std::string> Lines() {
    std::lock_guard lock(Mutex());
    return Recorded();
}

void SetThrow(Throw what) {
    std::lock_guard lock(Mutex());
    Throwing() = what;
}

const char* LastText() {
    std::lock_guard lock(Mutex());
    return Text();
}

void MEDIACONTROL_CALLBACK Play(LONG channel, LONG status) {
    Record("play(" + std::to_string(channel) + "," + std::to_string(status) + ")");
}
void MEDIACONTROL_CALLBACK Device(int32_t channel, int32_t status) {
    Record("device(" + std::to_string(channel) + "," + std::to_string(status) + ")");
}
void MEDIACONTROL_CALLBACK Error(int32_t error, const char* description) {
    Record("error(" + std::to_string(error) + "," + Quoted(description) + ")", description);
}
void MEDIACONTROL_CALLBACK Mp4(int32_t status, const char* fileName) {
    Record("mp4(" + std::to_string(status) + "," + Quoted(fileName) + ")", fileName);
}
void MEDIACONTROL_CALLBACK Frame(LONG timeZone, char* frameTime) {
    Record("frame(" + std::to_string(timeZone) + "," + Quoted(frameTime) + ")");
}
void MEDIACONTROL_CALLBACK OtherFrame(LONG timeZone, char* frameTime) {
    Record("otherFrame(" + std::to_string(timeZone) + "," + Quoted(frameTime) + ")");
}

}  // namespace host_calls
