// The README's C# examples, as a host writes them; the test runs them under
// Mono against the stand-in of HwndHost (ExampleMain.cs gives them a device,
// a parent window and an alarm sender). Mono has no dispatcher, so the
// events stay on the library's threads here (UseSynchronizationContext off).
using System;
using System.Threading;
using System.Threading.Tasks;
using TarvelMediaControl;

public static class ReadmeExample
{
    public static int Play(int deviceType, string address, int port, string userName,
                           string password, int channel, IntPtr parentWindow)
    {
        int frames = 0;
        bool thrownOnce = false;
        var player = new TarvelMediaPlayer(deviceType, address, port, userName, password,
                                           channel, null, true, false);
        player.PlayStatusChanged += (sender, e) => Console.WriteLine("play status " + e.Status);
        player.DeviceStatusChanged += (sender, e) => Console.WriteLine("device status " + e.Status);
        player.ErrorOccurred += (sender, e) => Console.WriteLine("error " + e.Code + ": " +
                                                                 e.Description);
        player.FrameTimeChanged += (sender, e) => {                    // once a second
            Console.WriteLine("frame " + e.FrameTime.ToString("yyyy-MM-dd HH:mm:ss zzz"));
            Interlocked.Increment(ref frames);
            if (!thrownOnce)
            {
                thrownOnce = true;
                throw new InvalidOperationException("a host bug");     // reported, not fatal
            }
        };
        player.CallbackFailed += (sender, e) =>
            Console.WriteLine(e.Callback + " threw: " + e.Exception.Message);
        player.BuildWindow(parentWindow);  // under WPF: put the control in a window's layout

        for (int i = 0; i < 40; ++i)       // four seconds of forced collections
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Thread.Sleep(100);
        }
        player.Dispose();
        Console.WriteLine(frames + " frame times");
        return frames >= 3 ? 0 : 1;
    }

    public static async Task<int> Export(int deviceType, string address, int port,
                                         string userName, string password, int channel,
                                         DateTime from, string file)
    {
        using (var exporter = new MediaExporter(deviceType, address, port, userName, password))
        using (var cancel = new CancellationTokenSource(TimeSpan.FromMinutes(1)))
        {
            var progress = new Progress<int>(percent => Console.WriteLine(percent + " %"));
            try
            {
                string written = await exporter.ExportAsync(channel, from, from.AddSeconds(2),
                                                            file, progress, cancel.Token);
                Console.WriteLine("exported " + written);
                return 0;
            }
            catch (OperationCanceledException)
            {
                Console.WriteLine("cancelled; the partial file is gone");
            }
            catch (MediaControlException e)
            {
                Console.WriteLine("export failed: " + e.Code + " " + e.Message);
            }
            return 1;
        }
    }

    public static int Alarms(int port, Action sendOne)
    {
        using (var alarms = new AlarmReceiver())
        using (var received = new ManualResetEventSlim())
        {
            alarms.AlarmReceived += (sender, e) => {
                Console.WriteLine("alarm " + e.Time + " from " + e.Address + " channel " +
                                  e.Channel + ": " + e.MessageText);
                received.Set();
            };
            alarms.ErrorOccurred += (sender, e) => Console.WriteLine("alarm error " + e.Code);
            alarms.Start(port);            // MediaControlException when it cannot listen
            sendOne();
            return received.Wait(TimeSpan.FromSeconds(10)) ? 0 : 1;
        }
    }
}
