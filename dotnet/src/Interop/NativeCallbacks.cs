// The native callback types of the module's flat functions, as delegates
// the runtime turns into plain functions of the platform's convention
// (__stdcall on 32-bit Windows, the C convention elsewhere). Texts arrive
// as pointers, valid only during the call: UTF-16 ones for the player
// (Marshal.PtrToStringUni), ANSI code page ones (CP_ACP; UTF-8 on Linux)
// for export and alarms (Marshal.PtrToStringAnsi, which reads UTF-8 under
// Mono on Linux and CP_ACP on Windows). A null pointer gives a null string.
//
// A delegate handed to native code must stay reachable for as long as the
// module may call it; an exception must not leave it (the runtime ends the
// process). Each class over the flat functions keeps its entry points in
// static fields, so they live as long as the assembly, and catches what the
// host's code throws.
using System;
using System.Runtime.InteropServices;

namespace TarvelMediaControl.Interop
{
    // (channel, status): export's device status.
    [UnmanagedFunctionPointer(CallingConvention.Winapi)]
    internal delegate void NativeStatusCallback(int channel, int status);

    // (value, text): export's error and download callbacks and the alarm
    // error callback (CP_ACP).
    [UnmanagedFunctionPointer(CallingConvention.Winapi)]
    internal delegate void NativeTextCallback(int value, IntPtr text);

    // The player's callbacks (<mediacontrol/mediacontrol_player.h>): the
    // context given with MediaPlayerSetDelegate first, then (channel,
    // status) for play and device status, (value, UTF-16 text) for the frame
    // time and errors.
    [UnmanagedFunctionPointer(CallingConvention.Winapi)]
    internal delegate void NativePlayerStatusCallback(IntPtr context, int channel, int status);

    [UnmanagedFunctionPointer(CallingConvention.Winapi)]
    internal delegate void NativePlayerTextCallback(IntPtr context, int value, IntPtr text);

    // One alarm: five CP_ACP texts and two integers.
    [UnmanagedFunctionPointer(CallingConvention.Winapi)]
    internal delegate void NativeAlarmCallback(IntPtr timeDate, IntPtr ipaddr, int channel,
                                             int alarmType, IntPtr messageID, IntPtr messageText,
                                             IntPtr information);
}
