#include "log/utilities.h"

#include <mutex>
#include <new>
#include <vector>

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

// The file holds UTF-16LE whatever the width of wchar_t: characters above
// U+FFFF become surrogate pairs, and values that are no character U+FFFD.
std::vector<unsigned char> ToUtf16Le(const CString& line) {
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(line.GetLength()) * 2);
    const auto put = [&bytes](char32_t unit) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>((unit >> 8) & 0xFF));
    };
    for (const wchar_t c : line.str()) {
        auto value = static_cast<char32_t>(c);
        if constexpr (sizeof(wchar_t) >= 4) {
            if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
                value = 0xFFFD;
            }
            if (value > 0xFFFF) {
                const char32_t v = value - 0x10000;
                put(0xD800 + (v >> 10));
                put(0xDC00 + (v & 0x3FF));
                continue;
            }
        }
        put(value);
    }
    return bytes;
}

void WriteLine(CFile& file, const CString& line) {
    const std::vector<unsigned char> bytes = ToUtf16Le(line);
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
        CString messageLine;
        messageLine.Format(L"%s. Method name: [%s]\r\n", exMessage.GetString(), method.GetString());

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
