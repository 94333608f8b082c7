// A second process that holds a file, as a log viewer or another writer
// does: it opens the file, says "held" (or "refused <error>") on its output,
// keeps the handle until a line arrives on its input (or the input ends),
// closes it and says "released".
//
//   file_holder <windows path> <read|write> <share mask> [<folder of drive C>]
//
// The share mask is Win32's (1 read, 2 write). The folder of drive C is for
// the Win32 stand-in only; on Windows the path is the real one.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/win32/win32.h"
#if !defined(_WIN32)
#include "platform/win32/drive.h"
#endif

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: file_holder <path> <read|write> <share mask> [<drive C folder>]\n";
        return 2;
    }
#if !defined(_WIN32)
    if (argc > 4) {
        win32_standin::SetDriveRoot(L'C', argv[4]);
    }
#endif
    const std::wstring path = WideFromAnsi(argv[1]);
    const DWORD access = std::string(argv[2]) == "write" ? GENERIC_WRITE : GENERIC_READ;
    const auto share = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10));
    const HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::cout << "refused " << GetLastError() << std::endl;
        return 1;
    }
    std::cout << "held" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    CloseHandle(file);
    std::cout << "released" << std::endl;
    return 0;
}
