/* A 32-bit C host of MediaControl.dll, as a host written in C (or a .NET
 * host through P/Invoke) sees it: it loads the module, finds each flat
 * function by its decorated export name with GetProcAddress, calls it with
 * that name's number of argument bytes, and checks that the call left the
 * stack as it found it (a __stdcall callee pops its own arguments; a cdecl
 * one, or a wrong byte count, leaves them). Prints "N passed, N failed". */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* stack_probe_i386.S: pushes `count` 32-bit arguments (the last first),
 * calls fn, and returns how many bytes of them the callee left on the
 * stack. */
extern uint32_t CallAndMeasure(FARPROC fn, const uint32_t* args, uint32_t count);

static int passed;
static int failed;

static void Check(int ok, const char* what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        printf("FAILED: %s\n", what);
    }
}

static uint32_t Text(const char* text) {
    return (uint32_t)(uintptr_t)text;
}

static void CallExport(HMODULE module, const char* name, const uint32_t* args, uint32_t count) {
    char what[128];
    FARPROC fn = GetProcAddress(module, name);
    snprintf(what, sizeof what, "GetProcAddress(\"%s\")", name);
    Check(fn != NULL, what);
    if (fn == NULL) {
        return;
    }
    uint32_t left = CallAndMeasure(fn, args, count);
    snprintf(what, sizeof what, "%s left %u argument bytes on the stack", name, (unsigned)left);
    Check(left == 0, what);
}

int main(void) {
    HMODULE module = LoadLibraryW(L"MediaControl.dll");
    Check(module != NULL, "LoadLibraryW(MediaControl.dll)");
    if (module == NULL) {
        printf("%d passed, %d failed\n", passed, failed);
        return 1;
    }
    /* Null callbacks are allowed everywhere; no device is reachable, so
     * nothing is exported, and the alarm port is the system's choice. */
    const uint32_t none[1] = {0};
    const uint32_t initialize[3] = {0, 0, 0};
    const uint32_t setup[6] = {1, 1, Text("127.0.0.1"), 1, Text("nobody"), Text("nothing")};
    const uint32_t exportArgs[5] = {Text("2024-03-07 13:00:00"), Text("2024-03-07 13:00:05"), 0, 0,
                                    Text("C:\\Temp\\never.mp4")};
    const uint32_t alarms[3] = {0, 0, 0};
    CallExport(module, "_MediaExportInitialize@12", initialize, 3);
    CallExport(module, "_MediaExportSetupDevice@24", setup, 6);
    CallExport(module, "_MediaExportOpenSuccess@0", none, 0);
    CallExport(module, "_MediaExport@20", exportArgs, 5);
    CallExport(module, "_MediaExportCancel@0", none, 0);
    CallExport(module, "_MediaExportDispose@0", none, 0);
    CallExport(module, "_AlarmListenerStart@12", alarms, 3);
    CallExport(module, "_AlarmListenerStop@0", none, 0);
    /* No second spelling of any of them. */
    Check(GetProcAddress(module, "MediaExportInitialize") == NULL &&
              GetProcAddress(module, "MediaExportInitialize@12") == NULL,
          "no undecorated or underscore-less MediaExportInitialize");
    FreeLibrary(module);
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
