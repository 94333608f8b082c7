// How the closed libraries' factories are declared: C linkage, default
// visibility, as the vendor's DLLs export them.
#pragma once

#if defined(_WIN32)
#if defined(VIDREX_BUILDING_LIBRARY)
#define VIDREX_API extern "C" __declspec(dllexport)
#else
#define VIDREX_API extern "C"
#endif
#else
#define VIDREX_API extern "C" __attribute__((visibility("default")))
#endif
