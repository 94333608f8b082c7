// One ExportAsync from start to end: it owns the process's exporter from
// the moment it is claimed until Finish has disposed of it, and its task ends
// only after that, so a continuation may start the next export at once.
//
// Threads: Begin runs on a pool thread; the sink's methods on the video
// library's event thread, where nothing may dispose of the exporter, so every
// ending is handed to a pool thread; Cancel on a pool thread. Whichever
// ending comes first wins (finished_); the others do nothing.
using System;
using System.IO;
using System.Threading;
using System.Threading.Tasks;
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    internal sealed class ExportRun : IExportSink
    {
        private const int DownloadDone = 100;
        // How long a device may take to open before the export gives up.
        private static readonly TimeSpan OpenTimeout = TimeSpan.FromSeconds(10);
        private static readonly TimeSpan OpenPoll = TimeSpan.FromMilliseconds(20);

        private readonly ExportDevice device_;
        private readonly int channel_;
        private readonly string startTime_;
        private readonly string endTime_;
        private readonly string path_;
        private readonly IProgress<int> progress_;
        private readonly CancellationToken token_;
        private readonly TaskCompletionSource<string> completion_ =
            new TaskCompletionSource<string>(TaskCreationOptions.RunContinuationsAsynchronously);
        private CancellationTokenRegistration cancelRegistration_;
        private int finished_;
        // Set under Gate once MediaExport has been called: only then may a
        // file at the path be the download's.
        private bool downloadStarted_;
        private MediaErrorEventArgs lastError_;
        private volatile bool cancelRequested_;

        public ExportRun(ExportDevice device, int channel, string startTime, string endTime,
                         string path, IProgress<int> progress, CancellationToken token)
        {
            device_ = device;
            channel_ = channel;
            startTime_ = startTime;
            endTime_ = endTime;
            path_ = path;
            progress_ = progress;
            token_ = token;
        }

        public Task<string> Task
        {
            get { return completion_.Task; }
        }

        // The caller has made this run the exporter's owner.
        public void Start()
        {
            cancelRegistration_ = token_.Register(
                () => ThreadPool.QueueUserWorkItem(state => Cancel()));
            System.Threading.Tasks.Task.Run(() => Begin());
        }

        // Ends the run as cancelled, stopping a download that runs.
        public void Cancel()
        {
            if (Volatile.Read(ref finished_) != 0)
            {
                return;
            }
            cancelRequested_ = true;
            lock (ExportSession.Gate)
            {
                if (downloadStarted_ && Volatile.Read(ref finished_) == 0)
                {
                    MediaExportNative.MediaExportCancel();
                }
            }
            Finish(null, true);
        }

        public void OnError(int error, string description)
        {
            Volatile.Write(ref lastError_, new MediaErrorEventArgs(error, description));
        }

        public void OnDeviceStatus(int channel, int status) {}

        public void OnDownloadStatus(int status, string fileName)
        {
            if (status >= 0 && status <= DownloadDone)
            {
                Report(status);
            }
            if (status == DownloadDone)
            {
                Later(() => Finish(null, false));
            }
            else if (status < 0 && cancelRequested_)
            {
                // The library's word that the download asked to stop has stopped.
                Later(() => Finish(null, true));
            }
            else if (status < 0)
            {
                Later(() => Finish(Failure("the export failed"), false));
            }
        }

        private void Begin()
        {
            try
            {
                lock (ExportSession.Gate)
                {
                    if (Volatile.Read(ref finished_) != 0)
                    {
                        return;
                    }
                    ExportSession.Open(this);
                    MediaExportNative.MediaExportSetupDevice(channel_, device_.Type, device_.Address,
                                                             device_.Port, device_.UserName,
                                                             device_.Password);
                }
                if (!WaitUntilOpen())
                {
                    return;
                }
                lock (ExportSession.Gate)
                {
                    if (Volatile.Read(ref finished_) != 0)
                    {
                        return;
                    }
                    downloadStarted_ = true;
                    MediaExportNative.MediaExport(startTime_, endTime_, 0, 0, path_);
                }
            }
            catch (Exception unexpected)
            {
                Finish(unexpected, false);
            }
        }

        // Polls the open status until the device is open (true), or ends the
        // run when the device reports an error, stays shut too long or the
        // run is cancelled meanwhile (false).
        private bool WaitUntilOpen()
        {
            DateTime deadline = DateTime.UtcNow + OpenTimeout;
            while (true)
            {
                lock (ExportSession.Gate)
                {
                    if (Volatile.Read(ref finished_) != 0)
                    {
                        return false;
                    }
                    if (MediaExportNative.MediaExportOpenSuccess())
                    {
                        return true;
                    }
                }
                if (Volatile.Read(ref lastError_) != null)
                {
                    Finish(Failure("the device did not open"), false);
                    return false;
                }
                if (DateTime.UtcNow > deadline)
                {
                    Finish(new MediaControlException(
                               -1, "the device did not open within " + OpenTimeout.TotalSeconds +
                                       " s"),
                           false);
                    return false;
                }
                Thread.Sleep(OpenPoll);
            }
        }

        private MediaControlException Failure(string what)
        {
            MediaErrorEventArgs error = Volatile.Read(ref lastError_);
            return error == null
                ? new MediaControlException(-1, what)
                : new MediaControlException(error.Code, error.Description ?? what);
        }

        // failure: null for success or a cancellation.
        private void Finish(Exception failure, bool cancelled)
        {
            if (Interlocked.CompareExchange(ref finished_, 1, 0) != 0)
            {
                return;
            }
            bool removeFile;
            lock (ExportSession.Gate)
            {
                removeFile = cancelled && downloadStarted_;
                try
                {
                    ExportSession.Close(this);
                }
                catch (Exception closing)
                {
                    failure = failure ?? closing;
                }
            }
            cancelRegistration_.Dispose();
            if (removeFile)
            {
                RemovePartialFile();
            }
            if (cancelled)
            {
                // A cancellation asked for is what the caller awaits, whatever the disposal did.
                completion_.TrySetCanceled(token_);
            }
            else if (failure != null)
            {
                completion_.TrySetException(failure);
            }
            else
            {
                completion_.TrySetResult(path_);
            }
        }

        // The library removes what it wrote when a download is cancelled;
        // this covers a library that leaves it.
        private void RemovePartialFile()
        {
            try
            {
                File.Delete(path_);
            }
            catch (IOException)
            {
            }
            catch (UnauthorizedAccessException)
            {
            }
        }

        private void Report(int percent)
        {
            CallbackExceptions.Guard(progress_, () => progress_.Report(percent),
                                     "MediaExporter.Progress", "OnMP4DownloadStatus");
        }

        private static void Later(Action action)
        {
            ThreadPool.QueueUserWorkItem(state => action());
        }
    }

    // What an export logs in with; checked when the MediaExporter is made.
    internal sealed class ExportDevice
    {
        public int Type;
        public string Address;
        public int Port;
        public string UserName;
        public string Password;
    }
}
