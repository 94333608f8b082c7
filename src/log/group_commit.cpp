#include "log/group_commit.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <utility>

#include "log/day_file.h"

namespace log_internal {

namespace {

// Room for roughly ten thousand ordinary entries.
constexpr std::size_t kQueueBytes = std::size_t{4} << 20;
// How long a writer with entries left over waits for a caller to take the
// next cycle before it runs the cycle itself.
constexpr auto kHandOverWait = std::chrono::milliseconds(1);
// How long the exit waits for a writer that is still in a cycle; a cycle
// takes at most 100 ms for a held file, plus a write and a flush.
constexpr auto kExitWait = std::chrono::seconds(2);

class GroupCommit {
  public:
    void Commit(PendingEntry entry) {
        std::unique_lock lock(mutex_);
        const std::size_t size = entry.bytes.size();
        changed_.wait(lock, [&] {
            return !writing_ || successorWanted_ || queuedBytes_ == 0 ||
                   queuedBytes_ + size <= kQueueBytes;
        });
        queue_.push_back(std::move(entry));
        queuedBytes_ += size;
        ++committed_;
        if (writing_ && !successorWanted_) {
            return;  // the writer takes it in its cycle
        }
        TakeWriterRole();
        WriteQueue(lock);
    }

    // Returns once every entry committed before the call is written or
    // dropped, or when a writer stays in its cycle for longer than any
    // cycle takes (a thread ended mid-cycle), after writing the rest itself.
    void Drain() {
        std::unique_lock lock(mutex_);
        const std::uint64_t target = committed_;
        const auto deadline = std::chrono::steady_clock::now() + kExitWait;
        while (settled_ < target) {
            if (!writing_ || successorWanted_) {
                TakeWriterRole();
                WriteQueue(lock);
            } else if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
                WriteQueue(lock);
                return;
            }
        }
    }

  private:
    void TakeWriterRole() {
        writing_ = true;
        if (successorWanted_) {
            successorWanted_ = false;
            changed_.notify_all();  // the previous writer may return
        }
    }

    // The writer's part; entered with the lock held and the role taken.
    void WriteQueue(std::unique_lock<std::mutex>& lock) {
        while (!queue_.empty()) {
            WriteOneCycle(lock);
            if (queue_.empty()) {
                break;
            }
            successorWanted_ = true;
            changed_.notify_all();
            if (changed_.wait_for(lock, kHandOverWait, [&] { return !successorWanted_; })) {
                return;  // a caller took the next cycle
            }
            successorWanted_ = false;
        }
        writing_ = false;
        changed_.notify_all();
    }

    // One cycle for the entries at the front that share the first one's
    // file (a new day starts a new file, and so a new cycle).
    void WriteOneCycle(std::unique_lock<std::mutex>& lock) {
        PendingEntry first = std::move(queue_.front());
        Remove(1, first.bytes.size());
        lock.unlock();
        std::uint64_t taken = 1;
        try {
            DayFile file(first.path.c_str());
            lock.lock();
            std::vector<unsigned char> batch = std::move(first.bytes);
            try {
                taken += TakeRun(first.path, batch);
            } catch (const std::bad_alloc&) {
                taken += DropRun(first.path);
            }
            changed_.notify_all();  // room for waiting callers
            lock.unlock();
            if (file.IsOpen()) {
                DrainAtExitOnce();
                file.AppendWhole(batch);
            }
        } catch (const std::bad_alloc&) {
            // No memory to open the file: the first entry is dropped.
        }
        if (!lock.owns_lock()) {
            lock.lock();
        }
        Settle(taken);
    }

    void Settle(std::uint64_t count) {
        settled_ += count;
        changed_.notify_all();
    }

    static void DrainAtExitOnce();

    // Appends the front entries for `path` to the batch; the lock is held.
    std::uint64_t TakeRun(const std::wstring& path, std::vector<unsigned char>& batch) {
        std::size_t bytes = 0;
        std::size_t count = 0;
        for (; count < queue_.size() && queue_[count].path == path; ++count) {
            bytes += queue_[count].bytes.size();
        }
        batch.reserve(batch.size() + bytes);
        for (std::size_t i = 0; i < count; ++i) {
            batch.insert(batch.end(), queue_[i].bytes.begin(), queue_[i].bytes.end());
        }
        return Remove(count, bytes);
    }

    std::uint64_t DropRun(const std::wstring& path) {
        std::size_t bytes = 0;
        std::size_t count = 0;
        for (; count < queue_.size() && queue_[count].path == path; ++count) {
            bytes += queue_[count].bytes.size();
        }
        return Remove(count, bytes);
    }

    std::uint64_t Remove(std::size_t count, std::size_t bytes) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
        queuedBytes_ -= bytes;
        return count;
    }

    std::mutex mutex_;
    std::condition_variable changed_;  // the role, the room or the progress changed
    std::deque<PendingEntry> queue_;   // handed over, in the order received
    std::size_t queuedBytes_ = 0;
    bool writing_ = false;          // a writer is active; false only with an empty queue
    bool successorWanted_ = false;  // the writer offers its next cycle to a caller
    std::uint64_t committed_ = 0;   // entries ever queued
    std::uint64_t settled_ = 0;     // of those, written or dropped
};

// Built on first use and never destroyed, so that entries made while other
// statics are destroyed still reach the file.
GroupCommit& Writer() {
    alignas(GroupCommit) static unsigned char storage[sizeof(GroupCommit)];
    static GroupCommit* const writer = new (storage) GroupCommit();
    return *writer;
}

// Drains the writer at exit or unload. Made once the writer first has a file
// open, so that it is destroyed before anything the open brought to life (the platform's own tables
// are statics too, destroyed in the reverse order of their making).
struct DrainAtExit {
    DrainAtExit() = default;
    DrainAtExit(const DrainAtExit&) = delete;
    DrainAtExit& operator=(const DrainAtExit&) = delete;
    ~DrainAtExit() { Writer().Drain(); }
};

// Once a file is open, everything a cycle uses exists.
void GroupCommit::DrainAtExitOnce() {
    static const DrainAtExit drainAtExit;
}

}  // namespace

void CommitEntry(PendingEntry entry) {
    Writer().Commit(std::move(entry));
}

}  // namespace log_internal
