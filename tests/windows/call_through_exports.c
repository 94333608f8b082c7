/* A 32-bit C host of MediaControl.dll, as a host written in C (or a .NET
 * host through P/Invoke) sees it: it loads the module, finds each flat
 * function by its decorated export name with GetProcAddress, calls it with
 * that name's number of argument bytes, and checks that the call left the
 * stack as it found it (a __stdcall callee pops its own arguments; a cdecl
 * one, or a wrong byte count, leaves them). Prints "N passed, N failed". */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <uchar.h>
#include <windows.h>

#include <mediacontrol/mediacontrol_player.h>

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

static uint32_t Utf16(const char16_t* text) {
    return (uint32_t)(uintptr_t)text;
}

static uint32_t Address(const void* out) {
    return (uint32_t)(uintptr_t)out;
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
    /* The player's flat interface: a player that reaches no device, built
     * without a parent (so no window: the call says why), each command, and
     * its release. */
    uint32_t version = 0;
    uint32_t player = 0;
    int32_t value = 0;
    void* window = NULL;
    const uint32_t versionArgs[1] = {Address(&version)};
    const uint32_t resultText[1] = {(uint32_t)MEDIAPLAYER_ERROR_CLOSED};
    const uint32_t writeLog[2] = {Utf16(u"called by the C host"), Utf16(u"CHost")};
    const uint32_t create[10] = {
        1, Utf16(u"127.0.0.1"), 1, Utf16(u"nobody"), Utf16(u"nothing"), 1, 0, 1,
        0, Address(&player)};
    CallExport(module, "_MediaPlayerGetApiVersion@4", versionArgs, 1);
    Check(version == MEDIAPLAYER_API_VERSION, "the module's version is the header's");
    CallExport(module, "_MediaPlayerResultText@4", resultText, 1);
    CallExport(module, "_MediaPlayerWriteLog@8", writeLog, 2);
    CallExport(module, "_MediaPlayerCreate@40", create, 10);
    Check(player != 0, "MediaPlayerCreate gave a handle");
    const MediaPlayerCallbacks callbacks = {NULL, NULL, NULL, NULL};
    const uint32_t setDelegate[3] = {player, Address(&callbacks), Address(&value)};
    const uint32_t build[3] = {player, 0, Address(&window)};
    const uint32_t destroy[2] = {player, 0};
    const uint32_t onlyPlayer[1] = {player};
    const uint32_t withOut[2] = {player, Address(&value)};
    const uint32_t size[3] = {player, 320, 180};
    const uint32_t archive[3] = {player, 1, Utf16(u"2024-03-07 13:00:00")};
    const uint32_t speed[2] = {player, 4};
    const uint32_t seek[2] = {player, Utf16(u"2024-03-07 13:00:05")};
    const uint32_t volume[4] = {player, 0, 50, Address(&value)};
    const uint32_t snapshot[4] = {player, 1, Utf16(u"C:\\Temp\\never.jpg"), Address(&value)};
    const uint32_t testDevice[6] = {
        1, Utf16(u"127.0.0.1"), 1, Utf16(u"nobody"), Utf16(u"nothing"), Address(&value)};
    CallExport(module, "_MediaPlayerSetDelegate@12", setDelegate, 3);
    CallExport(module, "_MediaPlayerBuildWindow@12", build, 3);
    CallExport(module, "_MediaPlayerIsNVRConnected@8", withOut, 2);
    CallExport(module, "_MediaPlayerSetDisplaySize@12", size, 3);
    CallExport(module, "_MediaPlayerPlayArchive@12", archive, 3);
    CallExport(module, "_MediaPlayerPlay@4", onlyPlayer, 1);
    CallExport(module, "_MediaPlayerFastForward@8", speed, 2);
    CallExport(module, "_MediaPlayerRewind@8", speed, 2);
    CallExport(module, "_MediaPlayerNextFrame@4", onlyPlayer, 1);
    CallExport(module, "_MediaPlayerPreviousFrame@4", onlyPlayer, 1);
    CallExport(module, "_MediaPlayerSeek@8", seek, 2);
    CallExport(module, "_MediaPlayerGetPlayStatus@8", withOut, 2);
    CallExport(module, "_MediaPlayerSetAudioSendVolume@16", volume, 4);
    CallExport(module, "_MediaPlayerSetAudioRcvVolume@16", volume, 4);
    CallExport(module, "_MediaPlayerSnapShot@16", snapshot, 4);
    CallExport(module, "_MediaPlayerDestroyWindow@8", destroy, 2);
    CallExport(module, "_MediaPlayerDispose@4", onlyPlayer, 1);
    CallExport(module, "_MediaPlayerRelease@4", onlyPlayer, 1);
    CallExport(module, "_MediaPlayerTestDevice@24", testDevice, 6);
    Check(value == 0, "no device answers");
    /* No second spelling of any of them. */
    Check(GetProcAddress(module, "MediaExportInitialize") == NULL &&
              GetProcAddress(module, "MediaExportInitialize@12") == NULL,
          "no undecorated or underscore-less MediaExportInitialize");
    Check(GetProcAddress(module, "MediaPlayerCreate") == NULL &&
              GetProcAddress(module, "MediaPlayerCreate@40") == NULL,
          "no undecorated or underscore-less MediaPlayerCreate");
    FreeLibrary(module);
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
