// The static classes of the eight flat functions over the real module: an
// export with rising progress into a real MP4 file, a cancel part way, a
// login that never opens, and alarms sent from a real loopback socket.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;
using NUnit.Framework;

namespace TarvelMediaControl.Tests
{
    // What the export callbacks delivered.
    internal sealed class ExportEvents
    {
        private readonly object gate_ = new object();
        private readonly List<int> statuses_ = new List<int>();
        private readonly List<string> files_ = new List<string>();

        public void OnError(int error, string description) {}
        public void OnDevice(int channel, int status) {}

        public void OnDownload(int status, string fileName)
        {
            lock (gate_)
            {
                statuses_.Add(status);
                files_.Add(fileName);
            }
        }

        public List<int> Statuses
        {
            get { lock (gate_) { return new List<int>(statuses_); } }
        }
        public List<string> Files
        {
            get { lock (gate_) { return new List<string>(files_); } }
        }

        public static bool IsFinal(int status)
        {
            return status < 0 || status >= 100;
        }

        public bool WaitForFinal(int seconds = 120)
        {
            return Wait.For(() => Statuses.Any(IsFinal), seconds);
        }
    }

    [TestFixture]
    public class ExportTests
    {
        private const int DownloadDone = 100;
        private const int DownloadCancelled = -2;

        private SimEnvironment environment_;
        private ExportEvents events_;

        [SetUp]
        public void SetUp()
        {
            environment_ = new SimEnvironment();
            events_ = new ExportEvents();
            MediaExport.Initialize(events_.OnError, events_.OnDevice, events_.OnDownload);
        }

        [TearDown]
        public void TearDown()
        {
            MediaExport.Dispose();
            environment_.Dispose();
        }

        private void SetUpDevice(string password)
        {
            SimDevice device = environment_.Device;
            MediaExport.SetupDevice(device.Channel, device.Type, device.Address, device.Port,
                                    device.UserName, password);
        }

        [Test]
        public void ExportsAClipWithRisingProgress()
        {
            SetUpDevice(environment_.Device.Password);
            Assert.IsTrue(Wait.For(MediaExport.OpenSuccess), "never open");
            string file = environment_.File("clip-\u00e9.mp4");
            DateTime from = environment_.Device.RecordingStart.AddMinutes(5);
            MediaExport.Export(SimEnvironment.TimeText(from),
                               SimEnvironment.TimeText(from.AddSeconds(3)), 0, 0, file);
            Assert.IsTrue(events_.WaitForFinal(), "no final status");
            List<int> statuses = events_.Statuses;
            Assert.AreEqual(DownloadDone, statuses.Last(), string.Join(",", statuses));
            List<int> progress = statuses.Where(s => !ExportEvents.IsFinal(s)).ToList();
            CollectionAssert.IsOrdered(progress);
            Assert.AreEqual(file, events_.Files.Last(), "the file name, back in CP_ACP");
            byte[] head = File.ReadAllBytes(file).Skip(4).Take(4).ToArray();
            Assert.AreEqual("ftyp", Encoding.ASCII.GetString(head), "not an MP4 file");
        }

        [Test]
        public void CancelStopsARunningExport()
        {
            SetUpDevice(environment_.Device.Password);
            Assert.IsTrue(Wait.For(MediaExport.OpenSuccess), "never open");
            MediaExport.Export(SimEnvironment.TimeText(environment_.Device.RecordingStart),
                               SimEnvironment.TimeText(environment_.Device.RecordingEnd), 0, 0,
                               environment_.File("long.mp4"));
            Assert.IsTrue(Wait.For(() => events_.Statuses.Count > 0), "no progress");
            MediaExport.Cancel();
            Assert.IsTrue(events_.WaitForFinal());
            Assert.AreEqual(DownloadCancelled, events_.Statuses.Last());
        }

        [Test]
        public void AWrongPasswordNeverOpens()
        {
            SetUpDevice(environment_.Device.Password + "x");
            Thread.Sleep(300);
            Assert.IsFalse(MediaExport.OpenSuccess());
        }

        [Test]
        public void WithoutAnExporterNothingHappens()
        {
            MediaExport.Dispose();
            Assert.IsFalse(MediaExport.OpenSuccess());
            MediaExport.Cancel();
            MediaExport.Dispose();
        }
    }

    [TestFixture]
    public class AlarmTests
    {
        private readonly object gate_ = new object();
        private readonly List<string[]> alarms_ = new List<string[]>();
        private readonly List<int> errors_ = new List<int>();

        [TearDown]
        public void TearDown()
        {
            AlarmListener.Stop();
        }

        private void OnAlarm(string timeDate, string ipaddr, int channel, int alarmType,
                             string messageID, string messageText, string information)
        {
            lock (gate_)
            {
                alarms_.Add(new[] { timeDate, ipaddr, channel.ToString(), alarmType.ToString(),
                                    messageID, messageText, information });
            }
        }

        private void OnError(int errorCode, string description)
        {
            lock (gate_)
            {
                errors_.Add(errorCode);
            }
        }

        internal static int FreeUdpPort()
        {
            using (var probe = new UdpClient(new IPEndPoint(IPAddress.Loopback, 0)))
            {
                return ((IPEndPoint)probe.Client.LocalEndPoint).Port;
            }
        }

        internal static void Send(int port, string datagram)
        {
            using (var sender = new UdpClient())
            {
                byte[] bytes = Encoding.UTF8.GetBytes(datagram);
                sender.Send(bytes, bytes.Length, new IPEndPoint(IPAddress.Loopback, port));
            }
        }

        [Test]
        public void AlarmsFromALoopbackSocketReachTheCallbacks()
        {
            int port = FreeUdpPort();
            Assert.AreEqual(0, AlarmListener.Start(port, OnAlarm, OnError));
            Send(port, "{\"timeDate\":\"2024-03-07 13:05:09\",\"channel\":2,\"alarmType\":1," +
                       "\"messageID\":\"M-17\",\"messageText\":\"Bewegung \u00fcberall\"," +
                       "\"information\":\"zone 3\"}");
            Assert.IsTrue(Wait.For(() => { lock (gate_) { return alarms_.Count > 0; } }),
                          "no alarm");
            string[] alarm;
            lock (gate_)
            {
                alarm = alarms_[0];
            }
            Assert.AreEqual(new[] { "2024-03-07 13:05:09", "127.0.0.1", "2", "1", "M-17",
                                    "Bewegung \u00fcberall", "zone 3" }, alarm);

            Send(port, "not json");
            Assert.IsTrue(Wait.For(() => { lock (gate_) { return errors_.Count > 0; } }),
                          "no error for a malformed datagram");
            Assert.AreEqual(0, AlarmListener.Stop());
            Assert.AreEqual(-1, AlarmListener.Stop(), "a second stop");
        }
    }
}
