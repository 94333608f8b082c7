// The system's one diagnostic output: a UTF-16LE text file per local day,
// "C:\Temp\Logs\Nuvalo\media_logs_MM-DD-YYYY.log", to which each call
// appends one four-line entry. The folder is never created; an entry that
// cannot be written is dropped without a word.
#pragma once

#include "platform/afx/afx.h"

class Utilities {
  public:
    // Appends one entry: a separator, the local time, the line
    // "<exMessage>. Method name: [<method>]" and a separator. Callable from
    // any thread, and it never waits on the disk for another thread's entry:
    // while an entry of this process is being written, the caller hands its
    // entry to that writer and returns (see group_commit.h). Entries of this
    // process never interleave or collide, and those of one thread keep
    // their order. The file holds whole entries only: a write that does not
    // fit (a full disk) is taken back. Log viewers may read the file
    // meanwhile; while another writer holds it, entries wait in memory and
    // are written once it is free. No link on the day file's way (the file
    // or any folder from the drive down) is ever written through.
    static void WriteException(CString exMessage, CString method);
};
