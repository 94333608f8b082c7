#include "log/group_commit.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "log/day_file.h"
#include "platform/scheduler/scheduler.h"

namespace log_internal {

namespace {

// Room for roughly twenty thousand ordinary entries: while another writer
// holds the file, this is the backlog of the process.
constexpr std::size_t kQueueBytes = std::size_t{8} << 20;
// How long a writer with entries left over waits for a caller to take the
// next cycle before it runs the cycle itself.
constexpr auto kHandOverWait = std::chrono::milliseconds(1);
// How long the exit waits for a writer that is still in a cycle (a write
// and a flush).
constexpr auto kExitWait = std::chrono::seconds(2);
// How often a backlog is tried again while no entry comes to try it.
constexpr double kRetryIntervalMs = 20;

class GroupCommit {
  public:
    static GroupCommit& Writer();

    void Commit(PendingEntry entry) {
        std::unique_lock lock(mutex_);
        const std::size_t size = entry.bytes.size();
        // A full queue that a writer works through makes room soon; a full
        // backlog waits for another process, so the newest entry goes.
        changed_.wait(lock, [&] { return Fits(size) || held_ || !writing_ || successorWanted_; });
        if (!Fits(size) && held_) {
            return;
        }
        queue_.push_back(std::move(entry));
        queuedBytes_ += size;
        ++committed_;
        if (writing_ && !successorWanted_) {
            return;  // the writer takes it in its cycle
        }
        TakeWriterRole();
        WriteQueue(lock);
    }

    // Pool thread: the backlog's retry, when no caller came to try it.
    void Retry() {
        std::unique_lock lock(mutex_);
        if (writing_ || queue_.empty()) {
            return;  // the writer tries, and arms the retry again if need be
        }
        TakeWriterRole();
        WriteQueue(lock);
    }

    // At exit: the retry stops, the backlog gets one last cycle (dropped if
    // the file is still held), and the call returns once every entry
    // committed before it is written or dropped, or when a writer stays in
    // its cycle for longer than any cycle takes (a thread ended mid-cycle),
    // after writing the rest itself.
    void Drain() {
        std::unique_lock lock(mutex_);
        exiting_ = true;
        if (scheduler::Timer* const retry = retry_) {
            lock.unlock();
            retry->CloseAndWait();  // its handler takes this lock
            lock.lock();
        }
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
    bool Fits(std::size_t size) const {
        return queuedBytes_ == 0 || queuedBytes_ + size <= kQueueBytes;
    }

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
            if (!WriteOneCycle(lock) || queue_.empty()) {
                break;  // held: the entries wait for the retry or the next caller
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
    // file (a new day starts a new file, and so a new cycle). False when
    // another writer holds the file: the entries stay queued, in order.
    bool WriteOneCycle(std::unique_lock<std::mutex>& lock) {
        std::uint64_t taken = 0;
        try {
            const std::wstring path = queue_.front().path;
            // At exit one cycle waits for the other writer; after it, none.
            const DayFile::Wait wait = exiting_ && !lastTryMade_ ? DayFile::Wait::Last
                                       : held_ || lastTryMade_   ? DayFile::Wait::Not
                                                                 : DayFile::Wait::Briefly;
            lock.unlock();
            DayFile file(path.c_str(), wait);
            lock.lock();
            if (file.IsHeld()) {
                if (!exiting_) {
                    held_ = true;
                    ArmRetry();
                    return false;
                }
                lastTryMade_ = true;  // what waits is dropped below
            }
            held_ = false;
            std::vector<unsigned char> batch;
            try {
                taken = TakeRun(path, batch);
            } catch (const std::bad_alloc&) {
                taken = DropRun(path);
            }
            changed_.notify_all();  // room for waiting callers
            lock.unlock();
            if (file.IsOpen()) {
                DrainAtExitOnce();
                file.AppendWhole(batch);
            }
        } catch (const std::bad_alloc&) {
            // No memory to open the file: the first entry is dropped.
            if (!lock.owns_lock()) {
                lock.lock();
            }
            Remove(1, queue_.front().bytes.size());
            taken = 1;
        }
        if (!lock.owns_lock()) {
            lock.lock();
        }
        Settle(taken);
        return true;
    }

    // The lock is held. The timer is made once and never destroyed, as the
    // writer is; a timer already counting down keeps its due time.
    void ArmRetry() {
        if (retry_ == nullptr) {
            auto timer = std::make_unique<scheduler::Timer>(kRetryIntervalMs);
            timer->SetAutoReset(false);
            timer->AddElapsed(
                [](scheduler::Timer*, const scheduler::ElapsedEventArgs&) { Writer().Retry(); });
            retry_ = timer.release();
            DrainAtExitOnce();  // after the timer's own statics, so destroyed before them
        }
        retry_->Start();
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
        batch.reserve(bytes);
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
    bool writing_ = false;          // a writer is active; false with an empty queue unless held_
    bool successorWanted_ = false;  // the writer offers its next cycle to a caller
    bool held_ = false;             // the last cycle found the file held by another writer
    bool exiting_ = false;          // the last attempt: a held file drops what waits
    bool lastTryMade_ = false;      // that last attempt met the file held
    scheduler::Timer* retry_ = nullptr;  // tries a held file's backlog again
    std::uint64_t committed_ = 0;        // entries ever queued
    std::uint64_t settled_ = 0;          // of those, written or dropped
};

// Built on first use and never destroyed, so that entries made while other
// statics are destroyed still reach the file.
GroupCommit& GroupCommit::Writer() {
    alignas(GroupCommit) static unsigned char storage[sizeof(GroupCommit)];
    static GroupCommit* const writer = new (storage) GroupCommit();
    return *writer;
}

// Drains the writer at exit or unload. Made once the writer first has a file
// open or a retry timer, so that it is destroyed before anything those
// brought to life (the platform's own tables are statics too, destroyed in
// the reverse order of their making).
struct DrainAtExit {
    DrainAtExit() = default;
    DrainAtExit(const DrainAtExit&) = delete;
    DrainAtExit& operator=(const DrainAtExit&) = delete;
    ~DrainAtExit() { GroupCommit::Writer().Drain(); }
};

// Once a file is open, or the retry made, everything a cycle uses exists.
void GroupCommit::DrainAtExitOnce() {
    static const DrainAtExit drainAtExit;
}

}  // namespace

void CommitEntry(PendingEntry entry) {
    GroupCommit::Writer().Commit(std::move(entry));
}

}  // namespace log_internal
