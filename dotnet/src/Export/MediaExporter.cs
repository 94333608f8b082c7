using System;
using System.Threading;
using System.Threading.Tasks;

namespace TarvelMediaControl
{
    /// <summary>
    /// Downloads recorded ranges of one device into MP4 files, each download one task:
    /// <c>string path = await exporter.ExportAsync(channel, start, end, path, progress, token);</c>
    /// </summary>
    /// <remarks>
    /// <para>Each export opens the module's exporter, logs in to the device, waits until the device
    /// is open (at most 10 s), downloads, and disposes of the exporter again before its task ends.
    /// The module has one exporter per process, so one export runs at a time in the process,
    /// whatever the number of instances; a second is refused with
    /// <see cref="InvalidOperationException"/>, as is one while the static
    /// <see cref="MediaExport"/> class holds the exporter (between its <c>Initialize</c> and its
    /// <c>Dispose</c>).</para>
    /// <para>Threads: every member may be called from any thread. Progress is reported on the
    /// video library's thread through <see cref="IProgress{T}.Report"/> (a
    /// <see cref="Progress{T}"/> made on the user-interface thread raises its event there), and the
    /// task's continuations never run on that thread.</para>
    /// </remarks>
    public sealed class MediaExporter : IDisposable
    {
        private readonly ExportDevice device_;
        private readonly object gate_ = new object();
        private ExportRun running_;
        private bool disposed_;

        /// <summary>Names the device to export from; nothing is connected until an export
        /// starts.</summary>
        /// <param name="deviceType">The device type code.</param>
        /// <param name="deviceIP">The device's address: at most 29 bytes in the system's ANSI code
        /// page (UTF-8 under Mono on Linux), the size of the device's field.</param>
        /// <param name="devicePort">The device's port.</param>
        /// <param name="userName">The login name: at most 29 bytes, as
        /// <paramref name="deviceIP"/>.</param>
        /// <param name="password">The login password: at most 29 bytes, as
        /// <paramref name="deviceIP"/>.</param>
        /// <exception cref="ArgumentNullException">A text is null.</exception>
        /// <exception cref="ArgumentException">A text is longer than its field or holds a NUL
        /// character.</exception>
        public MediaExporter(int deviceType, string deviceIP, int devicePort, string userName,
                             string password)
        {
            DeviceText.Require(deviceIP, "deviceIP", DeviceText.DeviceFieldBytes);
            DeviceText.Require(userName, "userName", DeviceText.DeviceFieldBytes);
            DeviceText.Require(password, "password", DeviceText.DeviceFieldBytes);
            device_ = new ExportDevice {
                Type = deviceType,
                Address = deviceIP,
                Port = devicePort,
                UserName = userName,
                Password = password,
            };
        }

        /// <summary>
        /// Downloads the recorded range [<paramref name="start"/>, <paramref name="end"/>] of a
        /// channel into the MP4 file <paramref name="path"/>.
        /// </summary>
        /// <param name="channel">The channel to export.</param>
        /// <param name="start">The range's start on the device's clock. Its
        /// <see cref="DateTime.Kind"/> is not looked at (the reading is the device's wall-clock
        /// time) and fractions of a second are dropped.</param>
        /// <param name="end">The range's end on the device's clock.</param>
        /// <param name="path">The MP4 file to write.</param>
        /// <param name="progress">Given each new whole percent (0 to 99) while the download runs,
        /// then 100 just before the task completes; may be null.</param>
        /// <param name="cancellationToken">Cancels the export: the download is stopped, the partial
        /// file is removed, and the task ends cancelled.</param>
        /// <returns>A task that completes with <paramref name="path"/> once the file is whole;
        /// faults with <see cref="MediaControlException"/> (the video library's error code and
        /// text) when the device cannot be opened or the download fails; ends cancelled when
        /// <paramref name="cancellationToken"/> or <see cref="Dispose"/> cancels it.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="ArgumentException"><paramref name="path"/> holds a NUL
        /// character.</exception>
        /// <exception cref="ObjectDisposedException">The exporter is disposed.</exception>
        /// <exception cref="InvalidOperationException">An export already runs in this process, or
        /// the static <see cref="MediaExport"/> class holds the exporter.</exception>
        public Task<string> ExportAsync(int channel, DateTime start, DateTime end, string path,
                                        IProgress<int> progress = null,
                                        CancellationToken cancellationToken =
                                            default(CancellationToken))
        {
            return ExportAsync(channel, DeviceTime.Text(start), DeviceTime.Text(end), path,
                               progress, cancellationToken);
        }

        /// <summary>
        /// Downloads a recorded range given in the video library's own time texts; otherwise as
        /// the <c>ExportAsync</c> that takes <see cref="DateTime"/>s.
        /// </summary>
        /// <param name="channel">The channel to export.</param>
        /// <param name="startTime">The range's start, "yyyy-MM-dd HH:mm:ss" on the device's clock;
        /// a text the library cannot read faults the task with its error.</param>
        /// <param name="endTime">The range's end, in the same format.</param>
        /// <param name="path">The MP4 file to write.</param>
        /// <param name="progress">Given each new whole percent, then 100; may be null.</param>
        /// <param name="cancellationToken">Cancels the export.</param>
        /// <returns>A task that completes with <paramref name="path"/>, faults with
        /// <see cref="MediaControlException"/> or ends cancelled.</returns>
        /// <exception cref="ArgumentNullException">A text is null.</exception>
        /// <exception cref="ArgumentException">A text holds a NUL character.</exception>
        /// <exception cref="ObjectDisposedException">The exporter is disposed.</exception>
        /// <exception cref="InvalidOperationException">An export already runs in this process, or
        /// the static <see cref="MediaExport"/> class holds the exporter.</exception>
        public Task<string> ExportAsync(int channel, string startTime, string endTime, string path,
                                        IProgress<int> progress = null,
                                        CancellationToken cancellationToken =
                                            default(CancellationToken))
        {
            DeviceText.RequireNoNul(startTime, "startTime");
            DeviceText.RequireNoNul(endTime, "endTime");
            DeviceText.RequireNoNul(path, "path");
            if (cancellationToken.IsCancellationRequested)
            {
                lock (gate_)
                {
                    RequireNotDisposed();
                }
                return Task.FromCanceled<string>(cancellationToken);
            }
            var run = new ExportRun(device_, channel, startTime, endTime, path, progress,
                                    cancellationToken);
            lock (gate_)
            {
                RequireNotDisposed();
                lock (ExportSession.Gate)
                {
                    if (!ExportSession.TryClaim(run))
                    {
                        throw new InvalidOperationException(
                            "an export already runs in this process (the module has one exporter)");
                    }
                }
                running_ = run;
            }
            run.Start();
            run.Task.ContinueWith(ended => Forget(run), TaskContinuationOptions.ExecuteSynchronously);
            return run.Task;
        }

        /// <summary>Cancels an export of this instance that still runs (its task ends cancelled
        /// once the download has stopped); afterwards <c>ExportAsync</c> throws
        /// <see cref="ObjectDisposedException"/>. It returns without waiting, so it may be called
        /// from the progress callback.</summary>
        public void Dispose()
        {
            ExportRun running;
            lock (gate_)
            {
                disposed_ = true;
                running = running_;
                running_ = null;
            }
            if (running != null)
            {
                ThreadPool.QueueUserWorkItem(state => running.Cancel());
            }
        }

        private void Forget(ExportRun run)
        {
            lock (gate_)
            {
                if (running_ == run)
                {
                    running_ = null;
                }
            }
        }

        private void RequireNotDisposed()
        {
            if (disposed_)
            {
                throw new ObjectDisposedException(GetType().FullName);
            }
        }
    }
}
