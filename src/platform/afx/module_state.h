// The framework's module state. Each module (here: libMediaControl) has one
// static state; every thread has a current one. Exported functions make
// their module's state current for the length of the call with
// AFX_MAINTAIN_STATE2, which restores the caller's state on every exit path.
// A scope belongs to the thread that made it and must end on that thread;
// other threads keep their own current state. A null state stands for the
// process's default.
#pragma once
#include "platform/seam_guard.h"

struct AFX_MODULE_STATE {
    const char* moduleName;
};

// The module state of the module this is compiled into.
AFX_MODULE_STATE* AfxGetStaticModuleState();
// The calling thread's current module state (the process's default state
// when nothing was made current).
AFX_MODULE_STATE* AfxGetModuleState();

class AFX_MAINTAIN_STATE2 {
  public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* newState);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

  private:
    AFX_MODULE_STATE* previous_;
};
