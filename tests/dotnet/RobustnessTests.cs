// What a .NET host must be able to rely on: callbacks survive garbage
// collections while a player plays and an export runs (the host keeps no
// delegate of its own), a managed exception out of any callback kind is
// reported and the process goes on, and the module's name resolves in any
// case under Mono.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Runtime.InteropServices;
using System.Threading;
using NUnit.Framework;

namespace TarvelMediaControl.Tests
{
    [TestFixture]
    public class RobustnessTests
    {
        private SimEnvironment environment_;
        private readonly object gate_ = new object();
        private readonly List<CallbackExceptionEventArgs> caught_ =
            new List<CallbackExceptionEventArgs>();

        [SetUp]
        public void SetUp()
        {
            environment_ = new SimEnvironment();
            CallbackExceptions.Caught += OnCaught;
        }

        [TearDown]
        public void TearDown()
        {
            CallbackExceptions.Caught -= OnCaught;
            MediaExport.Dispose();
            AlarmListener.Stop();
            environment_.Dispose();
        }

        private void OnCaught(object sender, CallbackExceptionEventArgs e)
        {
            lock (gate_)
            {
                caught_.Add(e);
            }
        }

        private bool CaughtFrom(string callback)
        {
            lock (gate_)
            {
                return caught_.Any(e => e.Callback == callback &&
                                        e.Exception is InvalidOperationException &&
                                        e.Exception.Message == "thrown by " + callback);
            }
        }

        private static InvalidOperationException Thrown(string callback)
        {
            return new InvalidOperationException("thrown by " + callback);
        }

        private TarvelMediaPlayer Live(int channel)
        {
            SimDevice device = environment_.Device;
            return new TarvelMediaPlayer(device.Type, device.Address, device.Port, device.UserName,
                                         device.Password, channel, null, true, false);
        }

        // Lambdas made here and dropped: only the control keeps them.
        private static void AttachCounting(TarvelMediaPlayer player, int[] counts)
        {
            player.SetDelegate((c, s) => Interlocked.Increment(ref counts[0]),
                               (c, s) => Interlocked.Increment(ref counts[1]),
                               (z, t) => Interlocked.Increment(ref counts[2]),
                               (e, d) => Interlocked.Increment(ref counts[3]));
        }

        [Test]
        public void CallbacksSurviveCollectionsWhileAPlayerPlaysAndAnExportRuns()
        {
            var counts = new int[4];
            TarvelMediaPlayer player = Live(environment_.Device.Channel);
            AttachCounting(player, counts);
            Assert.AreNotEqual(IntPtr.Zero, player.BuildWindow(environment_.HostWindow));

            var downloads = new List<int>();
            MediaExport.Initialize(null, null, (status, file) => {
                lock (downloads)
                {
                    downloads.Add(status);
                }
            });
            SimDevice device = environment_.Device;
            MediaExport.SetupDevice(device.Channel, device.Type, device.Address, device.Port,
                                    device.UserName, device.Password);
            Assert.IsTrue(Wait.For(MediaExport.OpenSuccess));
            DateTime from = device.RecordingStart.AddMinutes(1);
            MediaExport.Export(SimEnvironment.TimeText(from),
                               SimEnvironment.TimeText(from.AddSeconds(20)), 0, 0,
                               environment_.File("gc.mp4"));

            DateTime until = DateTime.UtcNow.AddSeconds(4);
            int collections = 0;
            while (DateTime.UtcNow < until)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
                ++collections;
                Thread.Sleep(5);
            }
            int framesAfterCollections = Volatile.Read(ref counts[2]);
            Assert.That(framesAfterCollections, Is.GreaterThanOrEqualTo(2),
                        "frame times during " + collections + " collections");
            Assert.IsTrue(Wait.For(() => Volatile.Read(ref counts[2]) > framesAfterCollections),
                          "no frame time after the collections");
            Assert.That(Volatile.Read(ref counts[0]), Is.GreaterThan(0), "no play status");
            Assert.IsTrue(Wait.For(() => { lock (downloads) { return downloads.Any(s => s >= 100 || s < 0); } }, 120),
                          "the export never finished");
            lock (downloads)
            {
                Assert.AreEqual(100, downloads.Last());
                Assert.That(downloads.Count, Is.GreaterThan(2), "progress lost");
            }
            player.Dispose();
        }

        [Test]
        public void AnExceptionFromEachPlayerCallbackIsReportedAndPlayGoesOn()
        {
            int frames = 0;
            TarvelMediaPlayer good = Live(environment_.Device.Channel);
            good.SetDelegate((c, s) => { throw Thrown("TarvelMediaPlayer.PlaybackStatus"); },
                             (c, s) => { throw Thrown("TarvelMediaPlayer.PlaybackStatus"); },
                             (z, t) => {
                                 Interlocked.Increment(ref frames);
                                 throw Thrown("TarvelMediaPlayer.FrameRender");
                             },
                             (e, d) => { throw Thrown("TarvelMediaPlayer.ErrorStatus"); });
            TarvelMediaPlayer failing = Live(9);  // its error callback throws
            failing.SetDelegate((c, s) => {}, (c, s) => {}, (z, t) => {},
                                (e, d) => { throw Thrown("TarvelMediaPlayer.ErrorStatus"); });
            Assert.AreNotEqual(IntPtr.Zero, good.BuildWindow(environment_.HostWindow));
            Assert.AreNotEqual(IntPtr.Zero, failing.BuildWindow(environment_.HostWindow));

            Assert.IsTrue(Wait.For(() => CaughtFrom("TarvelMediaPlayer.PlaybackStatus")));
            Assert.IsTrue(Wait.For(() => CaughtFrom("TarvelMediaPlayer.FrameRender")));
            Assert.IsTrue(Wait.For(() => CaughtFrom("TarvelMediaPlayer.ErrorStatus")));
            // Still playing, and the frame time still comes after throwing.
            int seen = Volatile.Read(ref frames);
            Assert.IsTrue(Wait.For(() => Volatile.Read(ref frames) > seen));
            Assert.AreEqual(2, good.GetPlayStatus());
            good.Dispose();
            failing.Dispose();
        }

        [Test]
        public void AnExceptionFromEachExportAndAlarmCallbackIsReported()
        {
            MediaExport.Initialize((e, d) => { throw Thrown("MediaExport.ErrorStatusCallback"); },
                                   (c, s) => { throw Thrown("MediaExport.DeviceStatusCallback"); },
                                   (s, f) => { throw Thrown("MediaExport.MP4DownloadStatusCallback"); });
            SimDevice device = environment_.Device;
            MediaExport.SetupDevice(device.Channel, device.Type, device.Address, device.Port,
                                    device.UserName, device.Password);
            Assert.IsTrue(Wait.For(MediaExport.OpenSuccess));
            Assert.IsTrue(Wait.For(() => CaughtFrom("MediaExport.DeviceStatusCallback")));
            DateTime from = device.RecordingStart.AddMinutes(1);
            MediaExport.Export(SimEnvironment.TimeText(from),
                               SimEnvironment.TimeText(from.AddSeconds(2)), 0, 0,
                               environment_.File("throwing.mp4"));
            Assert.IsTrue(Wait.For(() => CaughtFrom("MediaExport.MP4DownloadStatusCallback")));
            // Outside the recordings: the library reports an error.
            MediaExport.Export("1999-01-01 00:00:00", "1999-01-01 00:00:05", 0, 0,
                               environment_.File("none.mp4"));
            Assert.IsTrue(Wait.For(() => CaughtFrom("MediaExport.ErrorStatusCallback")));

            int port = AlarmTests.FreeUdpPort();
            Assert.AreEqual(0, AlarmListener.Start(
                port, (a, b, c, d, e, f, g) => { throw Thrown("AlarmListener.AlarmCallback"); },
                (e, d) => { throw Thrown("AlarmListener.AlarmErrorCallback"); }));
            AlarmTests.Send(port, "{\"timeDate\":\"2024-03-07 13:05:09\",\"channel\":2,\"alarmType\":1}");
            Assert.IsTrue(Wait.For(() => CaughtFrom("AlarmListener.AlarmCallback")));
            AlarmTests.Send(port, "{");
            Assert.IsTrue(Wait.For(() => CaughtFrom("AlarmListener.AlarmErrorCallback")));
            Assert.AreEqual(0, AlarmListener.Stop());
        }

        [Test]
        public void WithoutAHandlerTheExceptionGoesToTrace()
        {
            CallbackExceptions.Caught -= OnCaught;
            var listener = new RecordingTraceListener();
            System.Diagnostics.Trace.Listeners.Add(listener);
            try
            {
                int port = AlarmTests.FreeUdpPort();
                AlarmListener.Start(port, (a, b, c, d, e, f, g) => {
                    throw new InvalidOperationException("nobody listens");
                }, null);
                AlarmTests.Send(port, "{\"timeDate\":\"2024-03-07 13:05:09\",\"channel\":1,\"alarmType\":1}");
                Assert.IsTrue(Wait.For(() => listener.Text.Contains("nobody listens")),
                              "nothing traced");
                StringAssert.Contains("AlarmListener.AlarmCallback", listener.Text);
            }
            finally
            {
                System.Diagnostics.Trace.Listeners.Remove(listener);
            }
        }

        // Declared as a host might write the module's name; each entry point
        // is one that needs no setup.
        [DllImport("mediacontrol", EntryPoint = "AlarmListenerStop")]
        private static extern int StopLowerCase();
        [DllImport("MEDIACONTROL.dll", EntryPoint = "AlarmListenerStop")]
        private static extern int StopUpperCaseWithSuffix();
        [DllImport("MediaControl.dll", EntryPoint = "AlarmListenerStop")]
        private static extern int StopWithSuffix();

        [Test]
        public void TheModulesNameResolvesInAnyCase()
        {
            // The tests' own config holds the assembly's dllmap lines.
            Assert.AreEqual(-1, StopLowerCase());
            Assert.AreEqual(-1, StopUpperCaseWithSuffix());
            Assert.AreEqual(-1, StopWithSuffix());
            Assert.IsFalse(MediaExport.OpenSuccess(), "the assembly's own imports");
        }
    }

    internal sealed class RecordingTraceListener : System.Diagnostics.TraceListener
    {
        private readonly System.Text.StringBuilder text_ = new System.Text.StringBuilder();

        public string Text
        {
            get { lock (text_) { return text_.ToString(); } }
        }

        public override void Write(string message)
        {
            lock (text_)
            {
                text_.Append(message);
            }
        }

        public override void WriteLine(string message)
        {
            Write(message + "\n");
        }
    }
}
