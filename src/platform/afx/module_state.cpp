#include "platform/afx/module_state.h"

namespace {

// The state of code that never switched: the host's, or a pool thread's.
AFX_MODULE_STATE processState{"process"};

// Null until a scope on this thread makes a state current.
thread_local AFX_MODULE_STATE* currentState = nullptr;

}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() {
    return currentState != nullptr ? currentState : &processState;
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* newState) : previous_(currentState) {
    currentState = newState;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() {
    currentState = previous_;
}
