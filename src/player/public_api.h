// The module is built with hidden visibility: only what is marked here
// leaves it. MEDIACONTROL_PUBLIC marks the C++ classes a host uses directly
// (the player control); the flat C functions have their own export macro.
#pragma once

#if defined(_WIN32)
// Exported when the module is built; its C++ hosts (built with the same
// toolchain) import the class's functions through the import library.
#if defined(MEDIACONTROL_BUILDING_MODULE)
#define MEDIACONTROL_PUBLIC __declspec(dllexport)
#else
#define MEDIACONTROL_PUBLIC
#endif
#else
#define MEDIACONTROL_PUBLIC __attribute__((visibility("default")))
#endif
