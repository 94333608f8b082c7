// The process's one exporter: the six flat export functions hold at most one,
// so the static MediaExport class and every MediaExporter share it through
// here. Whoever opens it owns it until it closes it; the others are refused.
//
// The module calls three static entry points that live as long as the
// process, and each forwards to the current owner's sink. An owner is made
// current before the native exporter that calls it exists and stays current
// until MediaExportDispose has returned, after which the exporter makes no
// call, so every event reaches the owner whose exporter sent it.
//
// Threads: every flat call is made under Gate, so one thread at a time calls
// them, as the module requires. The entry points run on the video library's
// threads and never take Gate: MediaExportDispose waits for an event in
// flight, which would then wait for it.
using System;
using System.Runtime.InteropServices;
using System.Threading;
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    internal interface IExportSink
    {
        void OnError(int error, string description);
        void OnDeviceStatus(int channel, int status);
        void OnDownloadStatus(int status, string fileName);
    }

    internal static class ExportSession
    {
        public static readonly object Gate = new object();

        private static readonly NativeTextCallback ErrorEntry = OnError;
        private static readonly NativeStatusCallback DeviceEntry = OnDeviceStatus;
        private static readonly NativeTextCallback DownloadEntry = OnDownloadStatus;

        private static IExportSink owner_;

        // The sink of the exporter now open; null when none is.
        public static IExportSink Owner
        {
            get { return Volatile.Read(ref owner_); }
        }

        // Under Gate: makes sink the owner without opening anything yet, so
        // that no one else may claim it meanwhile; false when someone owns it.
        public static bool TryClaim(IExportSink sink)
        {
            if (Owner != null)
            {
                return false;
            }
            Volatile.Write(ref owner_, sink);
            return true;
        }

        // Under Gate: makes a new native exporter that reports to sink. The
        // caller has checked that no one else owns it (or has claimed it); an
        // earlier exporter of the caller's is disposed of first, so that its
        // last events still reach the sink that was current for it.
        public static void Open(IExportSink sink)
        {
            IExportSink previous = Owner;
            if (previous != null && previous != sink)
            {
                MediaExportNative.MediaExportDispose();
            }
            Volatile.Write(ref owner_, sink);
            MediaExportNative.MediaExportInitialize(ErrorEntry, DeviceEntry, DownloadEntry);
        }

        // Under Gate: disposes of the native exporter and gives up the
        // ownership (even when the disposal throws); no event reaches sink
        // once this returns.
        public static void Close(IExportSink sink)
        {
            if (Owner != sink)
            {
                return;
            }
            try
            {
                MediaExportNative.MediaExportDispose();
            }
            finally
            {
                Volatile.Write(ref owner_, null);
            }
        }

        private static void OnError(int error, IntPtr description)
        {
            CallbackThread.Enter();
            IExportSink sink = Owner;
            if (sink != null)
            {
                sink.OnError(error, Marshal.PtrToStringAnsi(description));
            }
        }

        private static void OnDeviceStatus(int channel, int status)
        {
            CallbackThread.Enter();
            IExportSink sink = Owner;
            if (sink != null)
            {
                sink.OnDeviceStatus(channel, status);
            }
        }

        private static void OnDownloadStatus(int status, IntPtr fileName)
        {
            CallbackThread.Enter();
            IExportSink sink = Owner;
            if (sink != null)
            {
                sink.OnDownloadStatus(status, Marshal.PtrToStringAnsi(fileName));
            }
        }
    }
}
