// Runs the README's live example against the simulated recorder: a device
// file with a fresh password and a host window from the native test helper.
using System;
using System.Linq;
using System.Runtime.InteropServices;
using System.Text;

public static class ExampleMain
{
    [DllImport("mcdotnet_testhost")]
    private static extern IntPtr TestHostCreateWindow(int width, int height);
    [DllImport("mcdotnet_testhost")]
    private static extern int TestHostDestroyWindow(IntPtr window);
    [DllImport("mcdotnet_testhost")]
    private static extern int TestHostWriteDevicesFile([MarshalAs(UnmanagedType.LPStr)] string path,
                                                       byte[] description, int capacity);

    [DllImport("libc", EntryPoint = "_exit")]
    private static extern void ExitNow(int status);

    // Ends with _exit: Debian's Mono 6.8 does not finish shutting down while
    // a native thread that called managed code lives (the module's timer
    // pool keeps its threads); see the README.
    public static int Main(string[] args)
    {
        int result = RunExample();
        Console.Out.Flush();
        ExitNow(result);
        return result;
    }

    private static int RunExample()
    {
        string folder = System.IO.Path.Combine(System.IO.Path.GetTempPath(),
                                               "mc-example-" + Guid.NewGuid().ToString("N"));
        System.IO.Directory.CreateDirectory(folder);
        var description = new byte[4096];
        if (TestHostWriteDevicesFile(System.IO.Path.Combine(folder, "devices.json"), description,
                                     description.Length) != 1)
        {
            Console.Error.WriteLine("no device file");
            return 2;
        }
        string text = Encoding.UTF8.GetString(description, 0, Array.IndexOf(description, (byte)0));
        var fields = text.Split('\n').Where(line => line.Contains("="))
                         .ToDictionary(line => line.Substring(0, line.IndexOf('=')),
                                       line => line.Substring(line.IndexOf('=') + 1));
        IntPtr host = TestHostCreateWindow(320, 180);
        int result = LiveExample.Run(int.Parse(fields["type"]), fields["address"],
                                     int.Parse(fields["port"]), fields["userName"],
                                     fields["password"], int.Parse(fields["channel"]), host);
        TestHostDestroyWindow(host);
        System.IO.Directory.Delete(folder, true);
        return result;
    }
}
