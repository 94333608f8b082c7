// Internal to the Win32 stand-in's files: finding and opening the POSIX file
// that a CreateFile call names, and the locks that stand for its share mode.
#pragma once
#include "platform/seam_guard.h"

#include <memory>
#include <string>

#include "platform/win32/types.h"

namespace win32_internal {

struct OpenRequest {
    bool read = false;
    bool write = false;
    DWORD disposition = 0;
    // FILE_FLAG_OPEN_REPARSE_POINT: no name below the drive's root is
    // followed if it is a link, the file's own name included.
    bool noFollow = false;
    // FILE_FLAG_BACKUP_SEMANTICS: a folder may be opened (for its
    // attributes; it is never written).
    bool allowFolder = false;
};

struct OpenedFile {
    int fd = -1;           // -1 on failure
    DWORD error = 0;       // the Win32 error on failure
    bool existed = false;  // the file was there before the call
    bool isFolder = false;
    // For a folder opened without following a link: what names it to
    // FindHeldFolder (empty for anything else).
    std::string folderKey;
};

// A folder that an open handle holds, opened as itself: its descriptor,
// kept open by `owner` for as long as the caller keeps `owner`.
struct HeldFolder {
    std::shared_ptr<const void> owner;
    int fd = -1;
};
// The held folder named by a key of OpenedFile::folderKey, if any.
using FindHeldFolder = HeldFolder (*)(const std::string& folderKey);

// Opens without ever waiting for a peer (a named pipe without its other end
// opens at once); the descriptor it returns blocks on reads and writes as a
// synchronous Win32 handle does. Never creates a folder. Without following
// links, the walk starts from the deepest folder on the way that a handle
// already holds: on Win32 a held folder cannot be renamed away, so its
// handle and its name agree, as they do when the walk goes on from the
// descriptor itself.
OpenedFile OpenNamedFile(const std::wstring& windowsPath, const OpenRequest& request,
                         FindHeldFolder findHeldFolder);

// The Win32 error for a failed call on `posixPath`: a missing file in a
// missing folder is a missing path, as on Win32.
DWORD ErrorForPath(int error, const std::string& posixPath);

// Takes the lock that stands for `shareMode` between handles of this and of
// other processes, never waiting: false, with errno EWOULDBLOCK, when
// another handle's lock refuses it. A reader that shares writing takes no
// lock; a handle that keeps readers out, or a writer that keeps other
// writers out, locks exclusively; any other handle (a reader that keeps
// writers out, a writer that shares writing) locks shared. So writers exclude
// each other and a reader that shares writing (a log viewer) never keeps
// an entry out, as Win32's share rules give. Unlike Win32, such a reader is
// not kept out by a handle with share mode 0 either.
bool TakeShareLock(int fd, bool write, DWORD shareMode);

}  // namespace win32_internal
