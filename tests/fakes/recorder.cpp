/*
 * Keeps one process-wide log of the calls made to the fakes, together with the results, hooks and
 * settings that the fakes look up while a call runs. A fake records the call, runs its hook and
 * then asks for a result; tests read the log back as lines, raw calls, counts or single arguments.
 * The shared state sits behind one non-recursive mutex, so a member that holds it must not call
 * another that locks it. Text is rendered only on reading, so an alias given after a call still
 * shows in its line.
 */
#include "fakes/recorder.h"

#include <sstream>

namespace fakes {

namespace {

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Vidrex:
            return "vidrex";
        case Kind::Picture:
            return "picture";
        case Kind::AlarmRcv:
            return "alarm";
    }
    // Reached only by a value outside the enum. Without a default label, compilers can warn when a
    // new Kind has no name here.
    return "?";
}

}  // namespace

Recorder& Recorder::Get() {
    static Recorder recorder;
    return recorder;
}

// Numbers start again at 1 and live counts at 0. An object made before a Reset and deleted after
// it takes its count to -1, so release objects first.
void Recorder::Reset() {
    std::lock_guard lock(mutex_);
    calls_.clear();
    results_.clear();
    queued_.clear();
    aliases_.clear();
    hooks_.clear();
    adapterNames_.clear();
    frameText_.clear();
    frameValue_ = 0;
    nextId_.clear();
    factoryFailures_.clear();
    live_.clear();
}

void Recorder::Record(Kind kind, int object, std::string op, std::vector<Arg> args) {
    std::lock_guard lock(mutex_);
    calls_.push_back(Call{kind, object, std::move(op), std::move(args)});
}

int Recorder::NextObjectId(Kind kind) {
    std::lock_guard lock(mutex_);
    // A missing entry starts at 0, so the first object of a kind gets 1 whatever other kinds have
    // used.
    return ++nextId_[kind];
}

void Recorder::SetResult(const std::string& op, LONG result) {
    std::lock_guard lock(mutex_);
    results_[op] = result;
}

void Recorder::QueueResults(const std::string& op, std::vector<LONG> results) {
    std::lock_guard lock(mutex_);
    auto& queue = queued_[op];
    // Appends to what is still queued instead of replacing it.
    queue.insert(queue.end(), results.begin(), results.end());
}

// Queued results go first, then the fixed one, then 0. With 1 and 2 queued and SetResult 7, four
// calls return 1, 2, 7, 7. The key is the name alone, so objects of different kinds share one
// queue.
LONG Recorder::ResultFor(const std::string& op) {
    std::lock_guard lock(mutex_);
    auto queued = queued_.find(op);
    if (queued != queued_.end() && !queued->second.empty()) {
        const LONG result = queued->second.front();
        queued->second.erase(queued->second.begin());
        return result;
    }
    auto fixed = results_.find(op);
    return fixed != results_.end() ? fixed->second : 0;
}

void Recorder::SetAdapterNames(std::vector<std::string> names) {
    std::lock_guard lock(mutex_);
    adapterNames_ = std::move(names);
}

std::optional<std::string> Recorder::AdapterName(LONG index) const {
    std::lock_guard lock(mutex_);
    // Indexes are 1-based: with two names, 1 and 2 are found, 0 and 3 are not. Testing for less
    // than 1 first keeps a negative index out of the unsigned cast.
    if (index < 1 || static_cast<std::size_t>(index) > adapterNames_.size()) {
        return std::nullopt;
    }
    return adapterNames_[static_cast<std::size_t>(index) - 1];
}

void Recorder::SetFrameTime(const std::string& text, LONG value) {
    std::lock_guard lock(mutex_);
    frameText_ = text;
    frameValue_ = value;
}

std::pair<std::string, LONG> Recorder::FrameTime() const {
    std::lock_guard lock(mutex_);
    return {frameText_, frameValue_};
}

void Recorder::FailFactory(Kind kind, int count) {
    std::lock_guard lock(mutex_);
    factoryFailures_[kind] += count;
}

bool Recorder::ConsumeFactoryFailure(Kind kind) {
    std::lock_guard lock(mutex_);
    // Creates a zero entry for a kind that was never scripted, which means no failure.
    int& left = factoryFailures_[kind];
    if (left <= 0) {
        return false;
    }
    --left;
    return true;
}

void Recorder::OnCall(const std::string& op, std::function<void()> action) {
    std::lock_guard lock(mutex_);
    // One hook per name: a new one replaces the old, and it runs on every later call of that name
    // until Reset.
    hooks_[op] = std::move(action);
}

void Recorder::RunHook(const std::string& op) {
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        auto hook = hooks_.find(op);
        if (hook == hooks_.end()) {
            return;
        }
        // Copied so that it can run after the lock is released. The action may then record calls,
        // script results or even replace its own hook; under the lock, any of these would
        // deadlock.
        action = hook->second;
    }
    action();
}

void Recorder::Alias(const void* pointer, std::string name) {
    std::lock_guard lock(mutex_);
    aliases_[pointer] = std::move(name);
}

// Reads aliases_ without locking, so the caller must hold mutex_. Channel 3, an out value of 0,
// flag 1 and a null callback give vidrex#1.OpenLive(3,out=0,1,null).
std::string Recorder::Render(const Call& call, bool prefixed) const {
    std::ostringstream line;
    if (prefixed) {
        line << KindName(call.kind) << '#' << call.object << '.';
    }
    line << call.op << '(';
    bool first = true;
    for (const Arg& arg : call.args) {
        if (!first) {
            line << ',';
        }
        first = false;
        if (const LONG* value = std::get_if<LONG>(&arg)) {
            line << *value;
        } else if (const Text* text = std::get_if<Text>(&arg)) {
            if (text->value) {
                line << '"' << *text->value << '"';
            } else {
                line << "null";
            }
        } else if (const OutRef* out = std::get_if<OutRef>(&arg)) {
            line << "out=" << out->valueAtCall;
        } else {
            // Handles the last alternative left. A type added to Arg needs its own branch above,
            // or std::get throws here.
            const void* pointer = std::get<const void*>(arg);
            auto alias = aliases_.find(pointer);
            if (pointer == nullptr) {
                line << "null";
            } else if (alias != aliases_.end()) {
                line << alias->second;
            } else {
                // The address itself is not printed, as it can differ from run to run and would
                // break comparison with expected lines.
                line << "ptr";
            }
        }
    }
    line << ')';
    return line.str();
}

std::vector<std::string> Recorder::Lines(Kind kind, int object) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    for (const Call& call : calls_) {
        if (call.kind == kind && call.object == object) {
            lines.push_back(Render(call, false));
        }
    }
    return lines;
}

std::vector<std::string> Recorder::AllLines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    lines.reserve(calls_.size());
    for (const Call& call : calls_) {
        lines.push_back(Render(call, true));
    }
    return lines;
}

std::vector<Call> Recorder::Calls() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, which later calls and Reset cannot change.
    return calls_;
}

int Recorder::Count(const std::string& op) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const Call& call : calls_) {
        count += call.op == op ? 1 : 0;
    }
    return count;
}

// Searches backwards and passes over calls that have no pointer at this index, so the answer can
// come from a call before the last. Null means either a recorded null pointer or no match.
const void* Recorder::LastPointerArg(const std::string& op, std::size_t index) const {
    std::lock_guard lock(mutex_);
    for (auto call = calls_.rbegin(); call != calls_.rend(); ++call) {
        if (call->op == op && index < call->args.size()) {
            if (const auto* const* pointer = std::get_if<const void*>(&call->args[index])) {
                return *pointer;
            }
        }
    }
    return nullptr;
}

const char* Recorder::LastTextPointer(const std::string& op, std::size_t index) const {
    std::lock_guard lock(mutex_);
    for (auto call = calls_.rbegin(); call != calls_.rend(); ++call) {
        if (call->op == op && index < call->args.size()) {
            if (const Text* text = std::get_if<Text>(&call->args[index])) {
                // This is the caller's address, not the recorded copy. Compare it freely, but read
                // through it only while the caller's buffer is known to exist.
                return text->pointer;
            }
        }
    }
    return nullptr;
}

int Recorder::Live(Kind kind) const {
    std::lock_guard lock(mutex_);
    auto live = live_.find(kind);
    return live != live_.end() ? live->second : 0;
}

void Recorder::AddLive(Kind kind, int delta) {
    std::lock_guard lock(mutex_);
    live_[kind] += delta;
}

}  // namespace fakes
