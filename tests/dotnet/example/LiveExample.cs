// The README's C# example of a live player, as a host writes it; the test
// runs it under Mono against the stand-in of HwndHost (ExampleMain.cs gives
// it a device and a parent window).
using System;
using System.Threading;
using TarvelMediaControl;

public static class LiveExample
{
    public static int Run(int deviceType, string address, int port, string userName,
                          string password, int channel, IntPtr parentWindow)
    {
        int frames = 0;
        bool thrownOnce = false;
        CallbackExceptions.Caught += (sender, e) =>
            Console.WriteLine("callback " + e.Callback + " threw: " + e.Exception.Message);

        var player = new TarvelMediaPlayer(deviceType, address, port, userName, password,
                                           channel, null, true, false);
        player.SetDelegate(
            (ch, status) => Console.WriteLine("play status " + status),   // library thread
            (ch, status) => Console.WriteLine("device status " + status),
            (timeZone, frameTime) => {                                     // once a second
                Console.WriteLine("frame " + frameTime);
                Interlocked.Increment(ref frames);
                if (!thrownOnce)
                {
                    thrownOnce = true;
                    throw new InvalidOperationException("a host bug");     // reported, not fatal
                }
            },
            (error, description) => Console.WriteLine("error " + error + ": " + description));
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
}
