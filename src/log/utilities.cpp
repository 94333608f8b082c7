#include "log/utilities.h"

#include <new>
#include <utility>
#include <vector>

#include "log/entry_text.h"
#include "log/group_commit.h"
#include "platform/afx/afx.h"

namespace {

const wchar_t kSeparatorLine[] =
    L"====================================================================\r\n";
const wchar_t kFolder[] = L"C:\\Temp\\Logs\\Nuvalo\\media_logs_";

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

    try {
        CString timestamp;
        timestamp.Format(L"%s\r\n",
                         CTime::GetCurrentTime().Format(L"%m/%d/%Y %I:%M:%S %p").GetString());
        CString messageLine;
        messageLine.Format(L"%s. Method name: [%s]\r\n", exMessage.GetString(), method.GetString());

        log_internal::PendingEntry entry;
        entry.path = path.str();
        log_internal::AppendUtf16Le(entry.bytes, separator);
        log_internal::AppendUtf16Le(entry.bytes, timestamp);
        log_internal::AppendUtf16Le(entry.bytes, messageLine);
        log_internal::AppendUtf16Le(entry.bytes, separator);
        log_internal::CommitEntry(std::move(entry));
    } catch (CMemoryException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
        // The standard containers under CString report memory this way.
    } catch (CException* e) {
        e->Delete();
    }
}
