// Runs the README's examples against the simulated libraries: a device file
// with a fresh password and a host window from the native test helper, and
// an alarm sent from a loopback socket.
using System;
using System.Linq;
using System.Net;
using System.Net.Sockets;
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
        int type = int.Parse(fields["type"]);
        int port = int.Parse(fields["port"]);
        int channel = int.Parse(fields["channel"]);
        IntPtr host = TestHostCreateWindow(320, 180);
        int played = ReadmeExample.Play(type, fields["address"], port, fields["userName"],
                                        fields["password"], channel, host);
        TestHostDestroyWindow(host);
        DateTime from = DateTime.ParseExact(fields["recordingStart"], "yyyy-MM-dd HH:mm:ss",
                                            System.Globalization.CultureInfo.InvariantCulture);
        int exported = ReadmeExample.Export(type, fields["address"], port, fields["userName"],
                                            fields["password"], channel, from,
                                            System.IO.Path.Combine(folder, "clip.mp4"))
                           .GetAwaiter().GetResult();
        int alarmPort = FreeUdpPort();
        int alarmed = ReadmeExample.Alarms(alarmPort, () => SendAlarm(alarmPort));
        System.IO.Directory.Delete(folder, true);
        Console.WriteLine("player {0}, export {1}, alarms {2}", played, exported, alarmed);
        return played != 0 ? played : exported != 0 ? exported : alarmed;
    }

    private static int FreeUdpPort()
    {
        using (var probe = new UdpClient(new IPEndPoint(IPAddress.Loopback, 0)))
        {
            return ((IPEndPoint)probe.Client.LocalEndPoint).Port;
        }
    }

    private static void SendAlarm(int port)
    {
        byte[] datagram = Encoding.UTF8.GetBytes(
            "{\"timeDate\":\"2024-03-07 13:05:09\",\"channel\":2,\"alarmType\":1," +
            "\"messageText\":\"Motion\"}");
        using (var sender = new UdpClient())
        {
            sender.Send(datagram, datagram.Length, new IPEndPoint(IPAddress.Loopback, port));
        }
    }
}
