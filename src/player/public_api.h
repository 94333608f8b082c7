// The module is built with hidden visibility: only what is marked here
// leaves it. MEDIACONTROL_PUBLIC marks the C++ classes a host uses directly
// (the player control); the flat C functions have their own export macro.
#pragma once

#if defined(_WIN32)
#define MEDIACONTROL_PUBLIC __declspec(dllexport)
#else
#define MEDIACONTROL_PUBLIC __attribute__((visibility("default")))
#endif
