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
    // any thread; entries of this process never interleave or collide, and
    // one is dropped, without waiting, while another process holds the file.
    static void WriteException(CString exMessage, CString method);
};
