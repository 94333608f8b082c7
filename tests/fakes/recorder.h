// The recording fakes of the closed libraries. The fake Vidrex, VidrexPicture
// and IAlarmRcv live behind the real factory names (GetVidrex, GetAlarmRcv,
// ...), so the system under test creates them itself. Every call is recorded
// with its arguments and rendered as a line of text such as
//   SetPort(554)   OpenArchive(3,"2024-03-07 13:05:09",out=0,1,cb)   Op44(S)
// Results are scripted per operation. Tests compare recorded lines with a
// table of expected lines (ExpectCalls prints both lists on a mismatch).
//
// Rendering: a LONG in decimal; a text in double quotes, as it was at the
// time of the call (null texts render as null); an out reference as out=<its
// value when the call was made>; a pointer as null, as the alias a test gave
// it, or as ptr.
//
// Thread safety: every member may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/win32/win32.h"

namespace fakes {

enum class Kind { Vidrex, Picture, AlarmRcv };

struct OutRef {
    LONG valueAtCall;
};
struct Text {
    std::optional<std::string> value;  // nullopt: a null pointer
    const char* pointer = nullptr;
};
using Arg = std::variant<LONG, Text, const void*, OutRef>;

struct Call {
    Kind kind;
    int object;  // 1, 2, ... per kind, in creation order
    std::string op;
    std::vector<Arg> args;
};

class Recorder {
  public:
    static Recorder& Get();

    // Forgets every call, result, alias and setting: the start of each test.
    void Reset();

    // ---- recording (used by the fakes) ----
    void Record(Kind kind, int object, std::string op, std::vector<Arg> args);
    int NextObjectId(Kind kind);

    // ---- scripting ----
    // Every later call of `op` (on any object of any kind) returns `result`.
    void SetResult(const std::string& op, LONG result);
    // The next calls of `op` return these, in order; then SetResult's value.
    void QueueResults(const std::string& op, std::vector<LONG> results);
    LONG ResultFor(const std::string& op);
    // Names 1, 2, ... that GetAdapterName copies out (count: SetResult).
    void SetAdapterNames(std::vector<std::string> names);
    std::optional<std::string> AdapterName(LONG index) const;
    // What GetFrameTime writes into the record.
    void SetFrameTime(const std::string& text, LONG value);
    std::pair<std::string, LONG> FrameTime() const;
    // The next `count` calls of the factory of `kind` yield null.
    void FailFactory(Kind kind, int count = 1);
    bool ConsumeFactoryFailure(Kind kind);
    // Runs inside the named operation, after it is recorded (for example to
    // throw, or to deliver an event from within a call).
    void OnCall(const std::string& op, std::function<void()> action);
    void RunHook(const std::string& op);

    // ---- reading ----
    void Alias(const void* pointer, std::string name);
    // The lines of one object, without prefix.
    std::vector<std::string> Lines(Kind kind, int object = 1) const;
    // Every line of every object, prefixed: "vidrex#1.SetPort(554)".
    std::vector<std::string> AllLines() const;
    std::vector<Call> Calls() const;
    // Number of calls of `op` on any object.
    int Count(const std::string& op) const;
    // The pointer argument `index` (0-based) of the last call of `op`.
    const void* LastPointerArg(const std::string& op, std::size_t index) const;
    const char* LastTextPointer(const std::string& op, std::size_t index) const;
    // Objects made and not yet deleted.
    int Live(Kind kind) const;
    void AddLive(Kind kind, int delta);

  private:
    Recorder() = default;
    std::string Render(const Call& call, bool prefixed) const;

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::map<std::string, LONG> results_;
    std::map<std::string, std::vector<LONG>> queued_;
    std::map<const void*, std::string> aliases_;
    std::map<std::string, std::function<void()>> hooks_;
    std::vector<std::string> adapterNames_;
    std::string frameText_;
    LONG frameValue_ = 0;
    std::map<Kind, int> nextId_;
    std::map<Kind, int> factoryFailures_;
    std::map<Kind, int> live_;
};

}  // namespace fakes
