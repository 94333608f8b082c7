// The framework's exception family. Exceptions are thrown by pointer
// (`throw new CFileException(...)`), caught as `CException*`, and released by
// the catcher with Delete().
#pragma once
#include "platform/seam_guard.h"

#include <string>

#include "platform/win32/win32.h"

class CException {
  public:
    CException() = default;
    CException(const CException&) = delete;
    CException& operator=(const CException&) = delete;

    // Copies the message, truncated to maxError - 1 characters and always
    // NUL-terminated; returns FALSE (and an empty text) when there is none.
    virtual BOOL GetErrorMessage(wchar_t* error, UINT maxError, UINT* helpContext = nullptr) const;
    // Frees a heap-allocated exception: the catcher's release call.
    void Delete();

  protected:
    virtual ~CException() = default;
    virtual std::wstring Message() const;
};

class CMemoryException : public CException {
  protected:
    std::wstring Message() const override;
};

class CFileException : public CException {
  public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG osError = -1, const wchar_t* fileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    std::wstring m_strFileName;

    // The cause that a Win32 error code stands for.
    static int OsErrorToException(LONG osError);

  protected:
    std::wstring Message() const override;
};

// A thrower for the framework's own code and for tests: a CException whose
// message is given.
class CSimpleException : public CException {
  public:
    explicit CSimpleException(std::wstring message) : message_(std::move(message)) {}

  protected:
    std::wstring Message() const override { return message_; }

  private:
    std::wstring message_;
};
