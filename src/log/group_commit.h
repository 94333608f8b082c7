// How entries of this process reach the day's file, with no thread of the
// log's own: the first caller to find no entry being written becomes the
// writer and appends its entry in one cycle (DayFile); callers that arrive
// meanwhile hand their entry over and return at once, and the writer
// appends everything handed over while it opened the file in the same
// cycle. Entries handed over during a cycle's write and flush go in the
// next cycle, which the writer passes to the next caller to arrive (or,
// when none comes soon, runs itself), so that no caller is kept writing for
// others without end and another process meets the file closed between
// cycles.
//
// Another writer holding the file (this module in another process, a
// reader that keeps writers out) costs no entry and keeps no caller
// waiting: after a millisecond of tries the entries stay queued as the
// process's backlog, and the next cycle that finds the file free writes
// them first, in order. That cycle is the next caller's (one try each while
// the file is held), or a timer's of the platform's scheduler, which tries
// every 20 ms while the backlog waits. At exit (or when the module is
// unloaded) the backlog gets one last try and is dropped if the file is
// still held.
//
// Entries of one thread are written in the order it made them. Entries wait
// in memory up to about 8 MiB: a caller that finds no room waits for it
// while a writer works through the queue; while the file is held, the
// newest entry is dropped instead (the oldest are kept). At exit the
// entries handed over before then are written first.
//
// Threads: any thread may commit at any time, also during and after the
// module's static destruction.
#pragma once

#include <string>
#include <vector>

namespace log_internal {

struct PendingEntry {
    std::wstring path;                 // the day's file
    std::vector<unsigned char> bytes;  // the whole entry as the file holds it
};

// Writes the entry or hands it to the writer. Throws only std::bad_alloc,
// and then the entry is dropped.
void CommitEntry(PendingEntry entry);

}  // namespace log_internal
