// The framework's per-module part: each module that links this library gets
// its own copy of the state below, kept out of the dynamic symbol table so
// that one module's exported functions never pick up another's state.
#include "platform/afx/module_state.h"

__attribute__((visibility("hidden"))) AFX_MODULE_STATE* AfxGetStaticModuleState() {
    static AFX_MODULE_STATE state{"MediaControl"};
    return &state;
}
