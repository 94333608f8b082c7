// The six clip export functions and the two alarm functions as the module
// exports them (src/api/mediacontrol.h). Texts are in the ANSI code page
// (CharSet.Ansi: CP_ACP on Windows, UTF-8 under Mono on Linux, as the module
// reads them there); MediaExportOpenSuccess returns a one-byte C bool
// (UnmanagedType.I1). The host keeps the callbacks reachable until
// MediaExportDispose or AlarmListenerStop has returned.
using System;
using System.Runtime.InteropServices;

namespace TarvelMediaControl.Interop
{
    internal static class MediaExportNative
    {
        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaExportInitialize,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern void MediaExportInitialize(NativeTextCallback errorStatus,
                                                        NativeStatusCallback deviceStatus,
                                                        NativeTextCallback mp4DownloadStatus);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaExportSetupDevice,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Ansi,
                   ExactSpelling = true, BestFitMapping = false)]
        public static extern void MediaExportSetupDevice(
            int lChanel, int deviceType, [MarshalAs(UnmanagedType.LPStr)] string cameraIP,
            int cameraPort, [MarshalAs(UnmanagedType.LPStr)] string userName,
            [MarshalAs(UnmanagedType.LPStr)] string passWord);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaExportOpenSuccess,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        [return: MarshalAs(UnmanagedType.I1)]
        public static extern bool MediaExportOpenSuccess();

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaExport,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Ansi,
                   ExactSpelling = true, BestFitMapping = false)]
        public static extern void MediaExport([MarshalAs(UnmanagedType.LPStr)] string startTime,
                                              [MarshalAs(UnmanagedType.LPStr)] string endTime,
                                              int videoFormat, int isDst,
                                              [MarshalAs(UnmanagedType.LPStr)] string fileName);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaExportCancel,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern void MediaExportCancel();

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaExportDispose,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern void MediaExportDispose();
    }

    internal static class AlarmListenerNative
    {
        [DllImport(Module.Name, EntryPoint = EntryPoints.AlarmListenerStart,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int AlarmListenerStart(int portNo, NativeAlarmCallback alarmCb,
                                                    NativeTextCallback errorCb);

        [DllImport(Module.Name, EntryPoint = EntryPoints.AlarmListenerStop,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int AlarmListenerStop();
    }
}
