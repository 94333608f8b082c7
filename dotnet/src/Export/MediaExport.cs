// The six clip export functions for .NET hosts, one to one. The callbacks
// stay reachable from Initialize until Dispose has returned (or the next
// Initialize has replaced them), and what they throw is reported instead of
// ending the process.
using System;
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    /// <summary>A video library error during an export: its code and description.</summary>
    /// <param name="error">The video library's error code.</param>
    /// <param name="description">Its description, in the system's ANSI code page; may be null.</param>
    public delegate void ErrorStatusCallback(int error, string description);

    /// <summary>The device's connection status changed.</summary>
    /// <param name="channel">The channel, or 0 for the device as a whole.</param>
    /// <param name="status">The video library's status value.</param>
    public delegate void DeviceStatusCallback(int channel, int status);

    /// <summary>Progress of a clip download.</summary>
    /// <param name="status">0 to 99 while it runs, then the library's final status (the open
    /// video library: 100 done, -1 failed, -2 cancelled).</param>
    /// <param name="fileName">The clip's file name as the download was given it.</param>
    public delegate void MP4DownloadStatusCallback(int status, string fileName);

    /// <summary>
    /// The module's six clip export functions, one to one: <see cref="Initialize"/>,
    /// <see cref="SetupDevice"/>, <see cref="OpenSuccess"/> until the device is open,
    /// <see cref="Export(string, string, int, int, string)"/>, <see cref="Cancel"/> to stop it and
    /// <see cref="Dispose"/> at the end; what happens comes back through the three callbacks.
    /// <see cref="MediaExporter"/> is the same download as one task.
    /// </summary>
    /// <remarks>
    /// <para>Threads: one thread at a time calls these; the callbacks come on the video
    /// library's threads, never on the caller's, and must not call <see cref="Initialize"/> or
    /// <see cref="Dispose"/>. An exception a callback throws is reported through
    /// <see cref="CallbackExceptions.Caught"/> (or, with no handler, written to the module's daily
    /// log) and never reaches the library.</para>
    /// <para>The process has one exporter, shared with <see cref="MediaExporter"/>: while a
    /// <c>MediaExporter.ExportAsync</c> runs, every member here but <see cref="Dispose"/> throws
    /// <see cref="InvalidOperationException"/>, and <see cref="Dispose"/> leaves that export
    /// alone.</para>
    /// <para>Texts are in the system's ANSI code page (CP_ACP; UTF-8 under Mono on Linux).</para>
    /// </remarks>
    public static class MediaExport
    {
        // The sink of the exporter Initialize made, while it is open.
        private static CallbackSink current_;

        /// <summary>Creates the exporter with its three callbacks, disposing of one that
        /// <see cref="Initialize"/> made before.</summary>
        /// <param name="errorStatus">Called with the video library's errors; may be null.</param>
        /// <param name="deviceStatus">Called when the device's status changes; may be null.</param>
        /// <param name="mp4DownloadStatus">Called with the download's progress; may be null.</param>
        /// <exception cref="InvalidOperationException">A <see cref="MediaExporter"/> export is
        /// running.</exception>
        public static void Initialize(ErrorStatusCallback errorStatus,
                                      DeviceStatusCallback deviceStatus,
                                      MP4DownloadStatusCallback mp4DownloadStatus)
        {
            var sink = new CallbackSink(errorStatus, deviceStatus, mp4DownloadStatus);
            lock (ExportSession.Gate)
            {
                RequireNoTaskExport();
                ExportSession.Open(sink);
                current_ = sink;
            }
        }

        /// <summary>Names the device and the channel to export from; may be repeated. Nothing
        /// happens before <see cref="Initialize"/>.</summary>
        /// <param name="lChanel">The channel.</param>
        /// <param name="deviceType">The device type code.</param>
        /// <param name="cameraIP">The device's address.</param>
        /// <param name="cameraPort">The device's port.</param>
        /// <param name="userName">The login name.</param>
        /// <param name="passWord">The login password.</param>
        /// <exception cref="InvalidOperationException">A <see cref="MediaExporter"/> export is
        /// running.</exception>
        public static void SetupDevice(int lChanel, int deviceType, string cameraIP,
                                       int cameraPort, string userName, string passWord)
        {
            lock (ExportSession.Gate)
            {
                RequireNoTaskExport();
                MediaExportNative.MediaExportSetupDevice(lChanel, deviceType, cameraIP, cameraPort,
                                                         userName, passWord);
            }
        }

        /// <summary>Whether the video library has the device open.</summary>
        /// <returns>True once the device is open; false before, and without an exporter.</returns>
        /// <exception cref="InvalidOperationException">A <see cref="MediaExporter"/> export is
        /// running.</exception>
        public static bool OpenSuccess()
        {
            lock (ExportSession.Gate)
            {
                RequireNoTaskExport();
                return MediaExportNative.MediaExportOpenSuccess();
            }
        }

        /// <summary>Starts downloading a recorded range into an MP4 file; progress comes through
        /// the download callback. Nothing happens before <see cref="Initialize"/>.</summary>
        /// <param name="startTime">The range's start in the library's time format
        /// ("yyyy-MM-dd HH:mm:ss" on the device's clock).</param>
        /// <param name="endTime">The range's end, in the same format.</param>
        /// <param name="videoFormat">The library's clip format code, passed on unchanged.</param>
        /// <param name="isDst">The daylight-saving flag of both times (1 or 0).</param>
        /// <param name="fileName">The MP4 file to write.</param>
        /// <exception cref="InvalidOperationException">A <see cref="MediaExporter"/> export is
        /// running.</exception>
        public static void Export(string startTime, string endTime, int videoFormat, int isDst,
                                  string fileName)
        {
            lock (ExportSession.Gate)
            {
                RequireNoTaskExport();
                MediaExportNative.MediaExport(startTime, endTime, videoFormat, isDst, fileName);
            }
        }

        /// <summary>Starts downloading a recorded range into an MP4 file, the times written in the
        /// library's format from their wall-clock readings.</summary>
        /// <param name="startTime">The range's start on the device's clock (its
        /// <see cref="DateTime.Kind"/> is not looked at; fractions of a second are dropped).</param>
        /// <param name="endTime">The range's end on the device's clock.</param>
        /// <param name="videoFormat">The library's clip format code, passed on unchanged.</param>
        /// <param name="isDst">The daylight-saving flag of both times (1 or 0).</param>
        /// <param name="fileName">The MP4 file to write.</param>
        /// <exception cref="InvalidOperationException">A <see cref="MediaExporter"/> export is
        /// running.</exception>
        public static void Export(DateTime startTime, DateTime endTime, int videoFormat, int isDst,
                                  string fileName)
        {
            Export(DeviceTime.Text(startTime), DeviceTime.Text(endTime), videoFormat, isDst,
                   fileName);
        }

        /// <summary>Stops the download the last <see cref="Export(string, string, int, int, string)"/>
        /// started; the download callback then reports how it ended.</summary>
        /// <exception cref="InvalidOperationException">A <see cref="MediaExporter"/> export is
        /// running.</exception>
        public static void Cancel()
        {
            lock (ExportSession.Gate)
            {
                RequireNoTaskExport();
                MediaExportNative.MediaExportCancel();
            }
        }

        /// <summary>Releases the exporter <see cref="Initialize"/> made; harmless without one. No
        /// callback runs once it has returned, and the callbacks are let go.</summary>
        public static void Dispose()
        {
            lock (ExportSession.Gate)
            {
                IExportSink owner = ExportSession.Owner;
                if (owner == null)
                {
                    // Harmless, and keeps a host that declared the flat functions itself in step.
                    MediaExportNative.MediaExportDispose();
                }
                else if (owner == current_)
                {
                    ExportSession.Close(owner);
                }
                current_ = null;
            }
        }

        private static void RequireNoTaskExport()
        {
            IExportSink owner = ExportSession.Owner;
            if (owner != null && owner != current_)
            {
                throw new InvalidOperationException(
                    "a MediaExporter export is running; the process has one exporter");
            }
        }

        private sealed class CallbackSink : IExportSink
        {
            private readonly ErrorStatusCallback error_;
            private readonly DeviceStatusCallback device_;
            private readonly MP4DownloadStatusCallback download_;

            public CallbackSink(ErrorStatusCallback error, DeviceStatusCallback device,
                                MP4DownloadStatusCallback download)
            {
                error_ = error;
                device_ = device;
                download_ = download;
            }

            public void OnError(int error, string description)
            {
                CallbackExceptions.Guard(error_, () => error_(error, description),
                                         "MediaExport.ErrorStatusCallback", "OnError");
            }

            public void OnDeviceStatus(int channel, int status)
            {
                CallbackExceptions.Guard(device_, () => device_(channel, status),
                                         "MediaExport.DeviceStatusCallback", "OnDevStatus");
            }

            public void OnDownloadStatus(int status, string fileName)
            {
                CallbackExceptions.Guard(download_, () => download_(status, fileName),
                                         "MediaExport.MP4DownloadStatusCallback",
                                         "OnMP4DownloadStatus");
            }
        }
    }
}
