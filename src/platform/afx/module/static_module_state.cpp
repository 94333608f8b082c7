// The framework's per-module part: each module that links this library gets
// its own copy of the state below, kept out of the dynamic symbol table so
// that one module's exported functions never pick up another's state.
#include "platform/afx/module_state.h"

// A Windows module exports only what it names (the .def file), so there the
// function needs no marking.
#if defined(_WIN32)
#define MEDIACONTROL_MODULE_LOCAL
#else
#define MEDIACONTROL_MODULE_LOCAL __attribute__((visibility("hidden")))
#endif

MEDIACONTROL_MODULE_LOCAL AFX_MODULE_STATE* AfxGetStaticModuleState() {
    static AFX_MODULE_STATE state{"MediaControl"};
    return &state;
}
