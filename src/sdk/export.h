// How the closed libraries' factories are declared: C linkage, default
// visibility, as the vendor's DLLs export them.
#pragma once

#define VIDREX_API extern "C" __attribute__((visibility("default")))
