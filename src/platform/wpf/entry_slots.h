// Internal to Marshal: the slots behind native entry points, read without a
// lock on every call.
//
// A slot holds the binding of one delegate (its callable). A call through an
// entry point publishes the binding it reads in a per-thread record
// (hazard publication), so a release that runs meanwhile retires the binding
// instead of freeing it; the last call to leave frees it. Calls write only
// their own thread's record, so calls from many threads through one entry
// point do not contend.
//
// Locks: leasing and releasing a slot take the table's lock and then,
// without it, the retire lock; a call takes neither (only one nested deeper
// than EntryCall::kNesting takes the retire lock). No lock is held while a
// callable is destroyed.
#pragma once
#include "platform/seam_guard.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace wpf::detail {

// What a leased slot points at: the delegate's callable, alive while the
// binding is.
struct EntryBinding {
    std::shared_ptr<const void> callable;
};

// The slots of one entry-point pool, in blocks allocated when every slot
// allocated so far is leased.
class EntrySlotTable {
  public:
    static constexpr std::size_t kBlockSlots = 256;
    static constexpr std::size_t kBlocks = 64;
    // Entry points per pool. Each player leases two of its status pool (and
    // one of the error and one of the frame pool), so this holds 8,192
    // players; every entry point costs one small function in the code, and
    // a slot 8 bytes once its block is allocated.
    static constexpr std::size_t kSlots = kBlockSlots * kBlocks;

    EntrySlotTable() = default;
    EntrySlotTable(const EntrySlotTable&) = delete;
    EntrySlotTable& operator=(const EntrySlotTable&) = delete;

    // Puts binding into a free slot and returns the slot's index. Throws
    // InsufficientResourcesException when all kSlots are leased.
    std::size_t Lease(std::unique_ptr<EntryBinding> binding);
    // Empties the slot; its binding goes once no call uses it.
    void Release(std::size_t index);
    std::size_t LeasedCount();

    // The slot of an index that has been leased at least once (its block
    // exists). No lock.
    std::atomic<EntryBinding*>& Slot(std::size_t index) {
        Block* block = blocks_[index / kBlockSlots].load(std::memory_order_acquire);
        return (*block)[index % kBlockSlots];
    }

  private:
    using Block = std::array<std::atomic<EntryBinding*>, kBlockSlots>;

    std::array<std::atomic<Block*>, kBlocks> blocks_{};  // published once each, never taken back
    std::mutex mutex_;                                   // guards the members below
    std::vector<std::unique_ptr<Block>> owned_;
    std::vector<std::size_t> free_;  // free indices in allocated blocks, lowest last
    std::size_t leased_ = 0;
};

// One call through a slot, for its whole length (exceptions included): the
// callable it finds stays alive until the call is destroyed. Lock-free.
class EntryCall {
  public:
    // Calls nested deeper than this on one thread fall back to a lock.
    static constexpr std::size_t kNesting = 4;

    explicit EntryCall(std::atomic<EntryBinding*>& slot);
    ~EntryCall();
    EntryCall(const EntryCall&) = delete;
    EntryCall& operator=(const EntryCall&) = delete;

    // The slot's callable, or null when the slot was empty.
    const void* Callable() const { return callable_; }

  private:
    std::size_t* depth_ = nullptr;                  // this thread's nesting
    std::atomic<EntryBinding*>* hazard_ = nullptr;  // this thread's published binding
    std::shared_ptr<const void> held_;              // instead, in the nested fallback
    const void* callable_ = nullptr;
};

}  // namespace wpf::detail
