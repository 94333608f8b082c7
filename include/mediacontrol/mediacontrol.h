/*
 * MediaControl's flat interface for hosts written in C (or calling C, as a
 * .NET host does through P/Invoke): clip export and alarm reception.
 *
 * Threads
 *   The host calls the functions of one group (MediaExport*, AlarmListener*)
 *   from one thread at a time; the module takes no lock. Callbacks arrive on
 *   the vendor libraries' own threads, never on the thread that called in,
 *   possibly on several threads at once. A callback must return quickly,
 *   must not throw anything but the framework's CException (which the
 *   alarm listener logs and swallows), must not block waiting for the
 *   host's user-interface thread, and must not call MediaExportDispose,
 *   MediaExportInitialize, AlarmListenerStop or AlarmListenerStart: those
 *   wait for, or tear down, the very object that is calling.
 *
 * Ownership
 *   Texts passed in are read during the call only; the host may free them
 *   as soon as the call returns (MediaExport keeps its own copies). Texts
 *   passed to a callback are valid only while the callback runs; copy what
 *   is needed later. A null callback is never called.
 *
 * Texts
 *   Every text in and out is NUL-terminated, in the system's ANSI code page
 *   (CP_ACP): the code page of the Windows system the module runs on, UTF-8
 *   on Linux. Callback texts are in it too, handed on from the vendor
 *   libraries unchanged. A .NET host marshals them with CharSet.Ansi
 *   (UnmanagedType.LPStr), which is CP_ACP on Windows and UTF-8 under Mono
 *   and .NET on Linux, and reads callback texts with
 *   Marshal.PtrToStringAnsi. (The player's flat interface,
 *   mediacontrol_player.h, uses UTF-16 instead.)
 *
 * Booleans
 *   MediaExportOpenSuccess returns a C bool: one byte, 1 or 0. .NET's
 *   default for a bool result is the 4-byte Win32 BOOL, so a .NET host
 *   declares it [return: MarshalAs(UnmanagedType.I1)] bool.
 *
 * Call order
 *   Export: MediaExportInitialize, MediaExportSetupDevice, then
 *   MediaExportOpenSuccess as often as wanted, MediaExport to start a
 *   download, MediaExportCancel to stop it, MediaExportDispose at the end.
 *   Without a current exporter (before Initialize, after Dispose) the other
 *   functions do nothing and MediaExportOpenSuccess returns 0. A second
 *   Initialize disposes of the current exporter first.
 *   Alarms: AlarmListenerStart, then AlarmListenerStop. A second Start stops
 *   the running listener first. The host's two alarm callbacks must stay
 *   callable from the moment Start is entered until Stop has returned.
 *
 * Exports
 *   On 32-bit Windows the functions are __stdcall and the module exports the
 *   compiler's decorated names: _MediaExportInitialize@12,
 *   _MediaExportSetupDevice@24, _MediaExportOpenSuccess@0, _MediaExport@20,
 *   _MediaExportCancel@0, _MediaExportDispose@0, _AlarmListenerStart@12,
 *   _AlarmListenerStop@0, listed in the module's .def file, and no other
 *   spelling of them. Elsewhere they are plain C functions with default
 *   visibility under their own names.
 */
#ifndef MEDIACONTROL_API_MEDIACONTROL_H
#define MEDIACONTROL_API_MEDIACONTROL_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* The calling convention of the host's callbacks. */
#if defined(_WIN32) && !defined(_WIN64)
#define MEDIACONTROL_CALLBACK __stdcall
#else
#define MEDIACONTROL_CALLBACK
#endif

/* MEDIACONTROL_API(type): declares one exported function returning `type`.
 * The module itself is built with MEDIACONTROL_BUILDING_MODULE on Windows. */
#ifdef __cplusplus
#define MEDIACONTROL_LINKAGE extern "C"
#else
#define MEDIACONTROL_LINKAGE extern
#endif
#if defined(_WIN32)
/* The module's .def file exports the decorated names, and nothing is marked
 * dllexport: MinGW's linker would export a marked function a second time,
 * without its leading underscore. Hosts need no dllimport for functions. */
#define MEDIACONTROL_VISIBLE
#if !defined(_WIN64)
#define MEDIACONTROL_CONVENTION __stdcall
#else
#define MEDIACONTROL_CONVENTION
#endif
#else
#define MEDIACONTROL_VISIBLE __attribute__((visibility("default")))
#define MEDIACONTROL_CONVENTION
#endif
#define MEDIACONTROL_API(type) \
    MEDIACONTROL_LINKAGE MEDIACONTROL_VISIBLE type MEDIACONTROL_CONVENTION

/* ---- Clip export callbacks (arrive on the video library's threads) ---- */

/* An error of the video library: its code and description. */
typedef void(MEDIACONTROL_CALLBACK* ErrorStatusCallback)(int32_t error, const char* description);
/* The device's connection status changed. */
typedef void(MEDIACONTROL_CALLBACK* DeviceStatusCallback)(int32_t channel, int32_t status);
/* Progress of the clip download into `fileName`. */
typedef void(MEDIACONTROL_CALLBACK* MP4DownloadStatusCallback)(int32_t status,
                                                               const char* fileName);

/* ---- Alarm callbacks (arrive on the alarm library's threads) ---- */

/* One alarm, with the receiver's own values and texts, unchanged. */
typedef void(MEDIACONTROL_CALLBACK* AlarmCallback)(const char* timeDate, const char* ipaddr,
                                                   int32_t channel, int32_t alarmType,
                                                   const char* messageID, const char* messageText,
                                                   const char* information);
/* An error of the alarm receiver. */
typedef void(MEDIACONTROL_CALLBACK* AlarmErrorCallback)(int32_t errorCode, const char* description);

/* ---- Clip export ---- */

/* Creates the exporter and registers the three callbacks (each may be null). */
MEDIACONTROL_API(void)
MediaExportInitialize(ErrorStatusCallback errorStatus, DeviceStatusCallback deviceStatus,
                      MP4DownloadStatusCallback mp4DownloadStatus);
/* Names the device and channel to export from; may be repeated. */
MEDIACONTROL_API(void)
MediaExportSetupDevice(int32_t lChanel, int32_t deviceType, const char* cameraIP,
                       int32_t cameraPort, const char* userName, const char* passWord);
/* Whether the video library has the device open (1) or not (0). */
MEDIACONTROL_API(bool) MediaExportOpenSuccess(void);
/* Starts downloading [startTime, endTime] (the library's time texts) into
 * the MP4 file `fileName`. `videoFormat` is the library's clip format code,
 * passed through unchanged; `isDst` is the daylight-saving flag of both
 * times. Progress arrives through the download callback. */
MEDIACONTROL_API(void)
MediaExport(const char* startTime, const char* endTime, int32_t videoFormat, int32_t isDst,
            const char* fileName);
/* Stops the download that the last MediaExport started. */
MEDIACONTROL_API(void) MediaExportCancel(void);
/* Releases the exporter; harmless without one. After it returns no export
 * callback is called. */
MEDIACONTROL_API(void) MediaExportDispose(void);

/* ---- Alarms ---- */

/* AlarmListenerStart's answer to port 0: refused, no receiver made. A port
 * the system would pick could never be told to the devices that send the
 * alarms, and the alarm library has no way to tell it. */
#define ALARMLISTENER_PORT_REFUSED (-2)

/* Stops a listener that runs, then starts receiving alarms on `portNo`.
 * Returns the receiver's own result of attaching the listener, unchanged
 * (failures included, also for a port outside 1..65535), -1 when no
 * receiver could be made, or ALARMLISTENER_PORT_REFUSED for port 0. Unless
 * no receiver was made, the receiver and listener stay held whatever the
 * result, until AlarmListenerStop. */
MEDIACONTROL_API(int32_t)
AlarmListenerStart(int32_t portNo, AlarmCallback alarmCb, AlarmErrorCallback errorCb);
/* Stops receiving and releases the receiver. Returns -1 when nothing was
 * started, otherwise the receiver's own result of detaching the listener.
 * After it returns no alarm callback is called. */
MEDIACONTROL_API(int32_t) AlarmListenerStop(void);

#endif /* MEDIACONTROL_API_MEDIACONTROL_H */
