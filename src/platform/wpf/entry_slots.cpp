#include "platform/wpf/entry_slots.h"

#include <algorithm>
#include <string>

#include "platform/wpf/exceptions.h"

namespace wpf::detail {

namespace {

// The bindings one thread's calls are using, innermost last. Written by its
// thread, read by releases on any thread. One cache line each, so calls on
// different threads never share one.
struct alignas(64) CallRecord {
    std::array<std::atomic<EntryBinding*>, EntryCall::kNesting> inUse{};
    std::size_t depth = 0;  // its thread only
    std::atomic<bool> claimed{false};
    CallRecord* next = nullptr;  // set before the record is published, then fixed
};

// Every thread's record, and the bindings released while a call may still
// use them.
class Calls {
  public:
    static Calls& Instance() {
        // Never destroyed: threads, and delegates kept in statics, make calls
        // and releases while the process exits.
        static Calls* const calls = new Calls();
        return *calls;
    }

    // A record for the calling thread: a free one again, or a new one.
    // Lock-free; records outlive their threads and are reused.
    CallRecord* Claim() {
        for (CallRecord* record = head_.load(std::memory_order_acquire); record != nullptr;
             record = record->next) {
            bool expected = false;
            if (record->claimed.compare_exchange_strong(expected, true)) {
                return record;
            }
        }
        // Kept for the life of the process, as the list that links it.
        auto* record = new CallRecord();
        record->claimed.store(true, std::memory_order_relaxed);
        record->next = head_.load(std::memory_order_relaxed);
        while (!head_.compare_exchange_weak(record->next, record, std::memory_order_release,
                                            std::memory_order_relaxed)) {
        }
        return record;
    }

    void Retire(std::unique_ptr<EntryBinding> binding) {
        {
            std::lock_guard lock(mutex_);
            retired_.push_back(std::move(binding));
            pending_.store(retired_.size());
        }
        Reclaim();
    }

    // After every call: frees what the calls that have left no longer use.
    void ReclaimIfPending() {
        if (pending_.load(std::memory_order_relaxed) != 0) {
            Reclaim();
        }
    }

    std::mutex& Mutex() { return mutex_; }

  private:
    Calls() = default;

    // Frees the retired bindings that no record shows in use. A release
    // first empties its slot and then looks at the records; a call first
    // shows the binding in its record and then reads the slot again. Both
    // in sequentially consistent order, so either the call finds the slot
    // empty or the release sees the binding in use and keeps it; a call
    // leaving later frees it (see ~EntryCall).
    void Reclaim() {
        std::vector<std::unique_ptr<EntryBinding>> freed;
        {
            std::lock_guard lock(mutex_);
            std::vector<const EntryBinding*> inUse;
            for (CallRecord* record = head_.load(std::memory_order_acquire); record != nullptr;
                 record = record->next) {
                for (const auto& binding : record->inUse) {
                    if (const EntryBinding* used = binding.load()) {
                        inUse.push_back(used);
                    }
                }
            }
            const auto stillUsed = std::stable_partition(
                retired_.begin(), retired_.end(), [&inUse](const auto& binding) {
                    return std::find(inUse.begin(), inUse.end(), binding.get()) != inUse.end();
                });
            std::move(stillUsed, retired_.end(), std::back_inserter(freed));
            retired_.erase(stillUsed, retired_.end());
            pending_.store(retired_.size());
        }
        // Outside the lock: a callable's destruction may release delegates.
        freed.clear();
    }

    std::atomic<CallRecord*> head_{nullptr};
    std::mutex mutex_;  // guards retired_; taken by the nested-call fallback too
    std::vector<std::unique_ptr<EntryBinding>> retired_;
    std::atomic<std::size_t> pending_{0};  // retired_.size(), readable without the lock
};

struct ThreadRecord {
    CallRecord* record = Calls::Instance().Claim();
    ThreadRecord() = default;
    ThreadRecord(const ThreadRecord&) = delete;
    ThreadRecord& operator=(const ThreadRecord&) = delete;
    ~ThreadRecord() { record->claimed.store(false, std::memory_order_release); }
};

CallRecord& ThisThreadRecord() {
    thread_local ThreadRecord mine;
    return *mine.record;
}

}  // namespace

std::size_t EntrySlotTable::Lease(std::unique_ptr<EntryBinding> binding) {
    std::lock_guard lock(mutex_);
    if (free_.empty()) {
        const std::size_t block = owned_.size();
        if (block == kBlocks) {
            throw InsufficientResourcesException(
                "no free native entry point for this delegate signature (limit " +
                std::to_string(kSlots) + " live delegates)");
        }
        owned_.push_back(std::make_unique<Block>());
        for (auto& slot : *owned_.back()) {
            slot.store(nullptr, std::memory_order_relaxed);
        }
        blocks_[block].store(owned_.back().get(), std::memory_order_release);
        for (std::size_t i = kBlockSlots; i > 0; --i) {
            free_.push_back(block * kBlockSlots + i - 1);
        }
    }
    const std::size_t index = free_.back();
    free_.pop_back();
    ++leased_;
    Slot(index).store(binding.release());
    return index;
}

void EntrySlotTable::Release(std::size_t index) {
    std::unique_ptr<EntryBinding> binding(Slot(index).exchange(nullptr));
    {
        std::lock_guard lock(mutex_);
        free_.push_back(index);
        --leased_;
    }
    Calls::Instance().Retire(std::move(binding));
}

std::size_t EntrySlotTable::LeasedCount() {
    std::lock_guard lock(mutex_);
    return leased_;
}

EntryCall::EntryCall(std::atomic<EntryBinding*>& slot) {
    CallRecord& record = ThisThreadRecord();
    if (record.depth == kNesting) {
        std::lock_guard lock(Calls::Instance().Mutex());
        // Under the retire lock a binding still in its slot cannot be freed.
        if (const EntryBinding* binding = slot.load()) {
            held_ = binding->callable;
            callable_ = held_.get();
        }
        return;
    }
    depth_ = &record.depth;
    hazard_ = &record.inUse[record.depth];
    ++record.depth;
    EntryBinding* binding = slot.load();
    while (binding != nullptr) {
        hazard_->store(binding);
        EntryBinding* again = slot.load();
        if (again == binding) {
            callable_ = binding->callable.get();
            break;
        }
        binding = again;
    }
}

EntryCall::~EntryCall() {
    if (hazard_ == nullptr) {
        return;  // the fallback's held_ goes with this object
    }
    // A release store, not a full fence: a binding that a release on
    // another thread retired at this very moment may then wait for the next
    // call or release in the process instead of going now. One retired on
    // this thread (a delegate dropped inside its own call) is seen at once.
    hazard_->store(nullptr, std::memory_order_release);
    --*depth_;
    Calls::Instance().ReclaimIfPending();
}

}  // namespace wpf::detail
