// The managed tests' footing: the native test helper (host windows, window
// pixels, a device file with a fresh password), a per-test environment of
// the simulated recorder and the log's drive, polling waits, recorders of
// callbacks and events, and a user-interface thread's context of the tests'
// own.
using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using System.Text;
using System.Threading;

namespace TarvelMediaControl.Tests
{
    internal static class TestHostNative
    {
        private const string Library = "mcdotnet_testhost";

        [DllImport(Library)]
        public static extern IntPtr TestHostCreateWindow(int width, int height);
        [DllImport(Library)]
        public static extern int TestHostDestroyWindow(IntPtr window);
        [DllImport(Library)]
        public static extern int TestHostIsWindow(IntPtr window);
        [DllImport(Library)]
        public static extern int TestHostTakeMessages();
        [DllImport(Library)]
        public static extern IntPtr TestHostParentOf(IntPtr window);
        [DllImport(Library)]
        public static extern int TestHostMoveWindow(IntPtr window, int width, int height);
        [DllImport(Library)]
        public static extern int TestHostDistinctColours(IntPtr window);
        [DllImport(Library)]
        public static extern int TestHostWriteDevicesFile(
            [MarshalAs(UnmanagedType.LPStr)] string path, byte[] description, int capacity);
    }

    // The one simulated recorder of a test's device file.
    internal sealed class SimDevice
    {
        public int Type;
        public string Address;
        public int Port;
        public string UserName;
        public string Password;
        public int Channel;
        public DateTime RecordingStart;
        public DateTime RecordingEnd;
    }

    // Per test: a folder of its own, a device file with a fresh password, the
    // log's folder under the drive C that WIN32_STANDIN_DRIVE_C names (set
    // by the test registration, as a host would set it), and a host window.
    internal sealed class SimEnvironment : IDisposable
    {
        public const string TimeFormat = "yyyy-MM-dd HH:mm:ss";

        public SimEnvironment()
        {
            Folder = Path.Combine(Path.GetTempPath(), "mc-managed-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(Folder);
            var description = new byte[4096];
            if (TestHostNative.TestHostWriteDevicesFile(Path.Combine(Folder, "devices.json"),
                                                        description, description.Length) != 1)
            {
                throw new InvalidOperationException("no device file: " + Text(description));
            }
            Dictionary<string, string> fields = Text(description)
                .Split('\n').Where(line => line.Contains("="))
                .ToDictionary(line => line.Substring(0, line.IndexOf('=')),
                              line => line.Substring(line.IndexOf('=') + 1));
            Device = new SimDevice {
                Type = int.Parse(fields["type"]),
                Address = fields["address"],
                Port = int.Parse(fields["port"]),
                UserName = fields["userName"],
                Password = fields["password"],
                Channel = int.Parse(fields["channel"]),
                RecordingStart = ParseTime(fields["recordingStart"]),
                RecordingEnd = ParseTime(fields["recordingEnd"]),
            };
            string driveC = Environment.GetEnvironmentVariable("WIN32_STANDIN_DRIVE_C");
            if (string.IsNullOrEmpty(driveC))
            {
                throw new InvalidOperationException("WIN32_STANDIN_DRIVE_C is not set");
            }
            LogFolder = Path.Combine(driveC, "Temp", "Logs", "Nuvalo");
            Directory.CreateDirectory(LogFolder);
            HostWindow = TestHostNative.TestHostCreateWindow(320, 180);
            if (HostWindow == IntPtr.Zero)
            {
                throw new InvalidOperationException("no host window");
            }
        }

        public SimDevice Device { get; private set; }
        public string Folder { get; private set; }
        public string LogFolder { get; private set; }
        public IntPtr HostWindow { get; private set; }

        public string File(string name)
        {
            return Path.Combine(Folder, name);
        }

        // Log entries whose message line holds text, in every log file.
        public int LogEntriesContaining(string text)
        {
            int count = 0;
            foreach (string file in Directory.GetFiles(LogFolder, "media_logs_*.log"))
            {
                string log = Encoding.Unicode.GetString(System.IO.File.ReadAllBytes(file));
                for (int at = log.IndexOf(text, StringComparison.Ordinal); at >= 0;
                     at = log.IndexOf(text, at + text.Length, StringComparison.Ordinal))
                {
                    ++count;
                }
            }
            return count;
        }

        public void Dispose()
        {
            TestHostNative.TestHostDestroyWindow(HostWindow);
            try
            {
                Directory.Delete(Folder, true);
            }
            catch (IOException)
            {
                // A file the library still writes; the temporary folder keeps it.
            }
        }

        public static DateTime ParseTime(string text)
        {
            return DateTime.ParseExact(text, TimeFormat,
                                       System.Globalization.CultureInfo.InvariantCulture);
        }

        public static string TimeText(DateTime time)
        {
            return time.ToString(TimeFormat, System.Globalization.CultureInfo.InvariantCulture);
        }

        private static string Text(byte[] bytes)
        {
            int end = Array.IndexOf(bytes, (byte)0);
            return Encoding.UTF8.GetString(bytes, 0, end < 0 ? bytes.Length : end);
        }
    }

    internal static class Wait
    {
        public static bool For(Func<bool> condition, int seconds = 10)
        {
            DateTime deadline = DateTime.UtcNow.AddSeconds(seconds);
            while (!condition())
            {
                if (DateTime.UtcNow > deadline)
                {
                    return false;
                }
                Thread.Sleep(10);
            }
            return true;
        }
    }

    // Thread-safe record of what a player's callbacks delivered.
    internal sealed class PlayerEvents
    {
        private readonly object gate_ = new object();
        private readonly List<int> playStatuses_ = new List<int>();
        private readonly List<int> deviceStatuses_ = new List<int>();
        private readonly List<string> frameTimes_ = new List<string>();
        private readonly List<int> errors_ = new List<int>();
        private readonly List<int> threads_ = new List<int>();

        public void Attach(TarvelMediaPlayer player)
        {
            player.SetDelegate(OnPlayStatus, OnDeviceStatus, OnFrame, OnError);
        }

        public void OnPlayStatus(int channel, int status)
        {
            lock (gate_)
            {
                playStatuses_.Add(status);
                threads_.Add(Thread.CurrentThread.ManagedThreadId);
            }
        }

        public void OnDeviceStatus(int channel, int status)
        {
            lock (gate_)
            {
                deviceStatuses_.Add(status);
                threads_.Add(Thread.CurrentThread.ManagedThreadId);
            }
        }

        public void OnFrame(int timeZone, string frameTime)
        {
            lock (gate_)
            {
                frameTimes_.Add(frameTime);
                threads_.Add(Thread.CurrentThread.ManagedThreadId);
            }
        }

        public void OnError(int error, string description)
        {
            lock (gate_)
            {
                errors_.Add(error);
            }
        }

        public int LastPlayStatus
        {
            get { lock (gate_) { return playStatuses_.Count == 0 ? -1 : playStatuses_.Last(); } }
        }
        public List<string> FrameTimes
        {
            get { lock (gate_) { return new List<string>(frameTimes_); } }
        }
        public List<int> DeviceStatuses
        {
            get { lock (gate_) { return new List<int>(deviceStatuses_); } }
        }
        public List<int> Errors
        {
            get { lock (gate_) { return new List<int>(errors_); } }
        }
        public List<int> Threads
        {
            get { lock (gate_) { return new List<int>(threads_); } }
        }

        // The first frame time reported after the first skip ones for which
        // wanted holds; null when none came in time.
        public DateTime? WaitForFrameTime(int skip, Func<DateTime, bool> wanted, int seconds = 20)
        {
            DateTime? found = null;
            Wait.For(() => {
                List<string> times = FrameTimes;
                for (int i = skip; i < times.Count; ++i)
                {
                    DateTime time = SimEnvironment.ParseTime(times[i]);
                    if (wanted(time))
                    {
                        found = time;
                        return true;
                    }
                }
                return false;
            }, seconds);
            return found;
        }
    }

    // A user-interface thread's context as the control sees one: Post queues
    // the work until the test runs it on its own thread; Send is counted and
    // refused.
    internal sealed class QueueContext : SynchronizationContext
    {
        private readonly ConcurrentQueue<Action> queue_ = new ConcurrentQueue<Action>();
        private int posts_;
        private int sends_;

        public int Posts
        {
            get { return Volatile.Read(ref posts_); }
        }
        public int Sends
        {
            get { return Volatile.Read(ref sends_); }
        }

        public override void Post(SendOrPostCallback work, object state)
        {
            Interlocked.Increment(ref posts_);
            queue_.Enqueue(() => work(state));
        }

        public override void Send(SendOrPostCallback work, object state)
        {
            Interlocked.Increment(ref sends_);
            throw new InvalidOperationException("the control sent to the user-interface thread");
        }

        // What make makes while this context is current, as a user-interface
        // thread makes its objects.
        public T MakeUnder<T>(Func<T> make)
        {
            SynchronizationContext before = SynchronizationContext.Current;
            SetSynchronizationContext(this);
            try
            {
                return make();
            }
            finally
            {
                SetSynchronizationContext(before);
            }
        }

        // Runs what was posted, on the calling thread; how many ran.
        public int RunPosted()
        {
            int ran = 0;
            Action work;
            while (queue_.TryDequeue(out work))
            {
                work();
                ++ran;
            }
            return ran;
        }
    }

    // Counts an event's calls with their senders and threads.
    internal sealed class Tally<T> where T : EventArgs
    {
        private readonly object gate_ = new object();
        private readonly List<T> calls_ = new List<T>();
        private readonly List<object> senders_ = new List<object>();
        private readonly List<int> threads_ = new List<int>();

        public void Handler(object sender, T e)
        {
            lock (gate_)
            {
                calls_.Add(e);
                senders_.Add(sender);
                threads_.Add(Thread.CurrentThread.ManagedThreadId);
            }
        }

        public int Count
        {
            get { lock (gate_) { return calls_.Count; } }
        }
        public List<T> Calls
        {
            get { lock (gate_) { return new List<T>(calls_); } }
        }
        public List<object> Senders
        {
            get { lock (gate_) { return new List<object>(senders_); } }
        }
        public List<int> Threads
        {
            get { lock (gate_) { return new List<int>(threads_); } }
        }
    }
}
