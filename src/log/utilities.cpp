#include "log/utilities.h"

#include <mutex>
#include <new>
#include <vector>

#include "log/entry_text.h"
#include "log/message_line.h"
#include "platform/afx/afx.h"

namespace {

const wchar_t kSeparatorLine[] =
    L"====================================================================\r\n";
const wchar_t kFolder[] = L"C:\\Temp\\Logs\\Nuvalo\\media_logs_";

// Exclusive opens keep two entries from interleaving, but on their own they
// drop the second of two overlapping entries. Entries of this process take
// turns here instead; another process holding the file still costs the
// entry, without waiting.
std::mutex entryLock;

void WriteLine(CFile& file, const CString& line) {
    std::vector<unsigned char> bytes;
    log_internal::AppendUtf16Le(bytes, line.str());
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

}  // namespace

// By value on purpose: callers hand over texts that may be temporaries of
// other threads' making, and the entry works on copies of its own.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void Utilities::WriteException(CString exMessage, CString method) {
    // Unguarded, as the callers expect: a clock that cannot be read as local
    // time, or no memory for the path, reaches the caller.
    const CString date = CTime::GetCurrentTime().Format(L"%m-%d-%Y");
    const CString path = CString(kFolder) + date + L".log";
    const CString separator(kSeparatorLine);

    const std::lock_guard lock(entryLock);
    CFile file;  // closes in its destructor whatever happens below
    try {
        if (!file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite)) {
            return;  // missing folder, no access, or held elsewhere: the entry is dropped
        }
        CString timestamp;
        timestamp.Format(L"%s\r\n",
                         CTime::GetCurrentTime().Format(L"%m/%d/%Y %I:%M:%S %p").GetString());
        const CString messageLine = log_internal::MessageLine(exMessage, method);

        file.Seek(0, CFile::end);
        WriteLine(file, separator);
        WriteLine(file, timestamp);
        WriteLine(file, messageLine);
        WriteLine(file, separator);
        file.Flush();
        file.Close();
    } catch (CMemoryException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
        // The standard containers under CString report memory this way.
    } catch (CFileException* e) {
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
}
