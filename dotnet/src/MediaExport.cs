// The six clip export functions for .NET hosts, over MediaExportNative.
// The callbacks are kept reachable from Initialize until Dispose has
// returned (or the next Initialize has replaced them), so a garbage
// collection never takes one the module may still call, and what they
// throw goes to CallbackExceptions instead of ending the process.
//
// Threads: one thread at a time calls these (the module takes no lock);
// the callbacks come on the video library's threads. Texts are in the
// ANSI code page (CP_ACP; UTF-8 under Mono on Linux). A callback must not
// call Initialize or Dispose.
using System;
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    public delegate void ErrorStatusCallback(int error, string description);
    public delegate void DeviceStatusCallback(int channel, int status);
    public delegate void MP4DownloadStatusCallback(int status, string fileName);

    public static class MediaExport
    {
        private static readonly object gate_ = new object();
        // The thunks the current exporter calls; null without one.
        private static object[] callbacks_;

        // Creates the exporter (disposing of a previous one) with the three
        // callbacks; each may be null.
        public static void Initialize(ErrorStatusCallback errorStatus,
                                      DeviceStatusCallback deviceStatus,
                                      MP4DownloadStatusCallback mp4DownloadStatus)
        {
            TextThunk error = errorStatus == null
                ? null
                : new TextThunk("MediaExport.ErrorStatusCallback",
                                (code, text) => errorStatus(code, text));
            StatusThunk device = deviceStatus == null
                ? null
                : new StatusThunk("MediaExport.DeviceStatusCallback",
                                  (channel, status) => deviceStatus(channel, status));
            TextThunk download = mp4DownloadStatus == null
                ? null
                : new TextThunk("MediaExport.MP4DownloadStatusCallback",
                                (status, file) => mp4DownloadStatus(status, file));
            lock (gate_)
            {
                // The previous exporter may call its own until the native
                // call has disposed of it; the new one may call from then.
                object[] previous = callbacks_;
                callbacks_ = new object[] { error, device, download };
                MediaExportNative.MediaExportInitialize(error == null ? null : error.Native,
                                                        device == null ? null : device.Native,
                                                        download == null ? null : download.Native);
                GC.KeepAlive(previous);
            }
        }

        public static void SetupDevice(int lChanel, int deviceType, string cameraIP,
                                       int cameraPort, string userName, string passWord)
        {
            MediaExportNative.MediaExportSetupDevice(lChanel, deviceType, cameraIP, cameraPort,
                                                     userName, passWord);
        }

        // Whether the library has the device open; false without an exporter.
        public static bool OpenSuccess()
        {
            return MediaExportNative.MediaExportOpenSuccess();
        }

        // Starts downloading [startTime, endTime] (the library's time texts)
        // into the MP4 file fileName; progress comes through the download
        // callback (0..99, then the library's final status).
        public static void Export(string startTime, string endTime, int videoFormat, int isDst,
                                  string fileName)
        {
            MediaExportNative.MediaExport(startTime, endTime, videoFormat, isDst, fileName);
        }

        public static void Cancel()
        {
            MediaExportNative.MediaExportCancel();
        }

        // Releases the exporter; harmless without one. No callback runs
        // after it returns.
        public static void Dispose()
        {
            lock (gate_)
            {
                MediaExportNative.MediaExportDispose();
                callbacks_ = null;
            }
        }
    }
}
