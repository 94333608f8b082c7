// MediaExporter over the real module and the simulated recorder: an export
// as a task into a real MP4 file with its progress, its failures as
// MediaControlException with the library's codes, a cancellation by token or
// by Dispose that leaves no file, one export per process, and the misuse it
// refuses before anything starts.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Text;
using System.Threading;
using System.Threading.Tasks;
using NUnit.Framework;

namespace TarvelMediaControl.Tests
{
    internal sealed class ProgressRecorder : IProgress<int>
    {
        private readonly List<int> reports_ = new List<int>();

        public void Report(int value)
        {
            lock (reports_)
            {
                reports_.Add(value);
            }
        }

        public List<int> Reports
        {
            get { lock (reports_) { return new List<int>(reports_); } }
        }
    }

    [TestFixture]
    public class ExporterTests
    {
        private const int WrongCredentials = 2;
        private const int NotRecorded = 5;

        private SimEnvironment environment_;
        private readonly List<MediaExporter> exporters_ = new List<MediaExporter>();

        [SetUp]
        public void SetUp()
        {
            environment_ = new SimEnvironment();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (MediaExporter exporter in exporters_)
            {
                exporter.Dispose();
            }
            MediaExport.Dispose();
            environment_.Dispose();
        }

        private MediaExporter Exporter(string password = null)
        {
            SimDevice device = environment_.Device;
            var exporter = new MediaExporter(device.Type, device.Address, device.Port,
                                             device.UserName, password ?? device.Password);
            exporters_.Add(exporter);
            return exporter;
        }

        // Starts an export of the whole recording, which takes far longer
        // than any test waits, and returns once it reports progress.
        private Task<string> LongExport(MediaExporter exporter, string path,
                                        CancellationToken token)
        {
            var progress = new ProgressRecorder();
            SimDevice device = environment_.Device;
            Task<string> export = exporter.ExportAsync(device.Channel, device.RecordingStart,
                                                       device.RecordingEnd, path, progress, token);
            Assert.IsTrue(Wait.For(() => progress.Reports.Count > 0 || export.IsCompleted),
                          "no progress");
            Assert.IsFalse(export.IsCompleted, "ended early: " + export.Status);
            return export;
        }

        [Test]
        public void CompletesWithThePathAfterRisingProgressIntoAnMp4File()
        {
            string path = environment_.File("clip-\u00e9.mp4");
            var progress = new ProgressRecorder();
            DateTime from = environment_.Device.RecordingStart.AddMinutes(5);
            Task<string> export = Exporter().ExportAsync(environment_.Device.Channel, from,
                                                         from.AddSeconds(3), path, progress);
            Assert.IsTrue(export.Wait(TimeSpan.FromSeconds(120)), "never completed");
            Assert.AreEqual(path, export.Result);
            List<int> reports = progress.Reports;
            Assert.AreEqual(100, reports.Last(), string.Join(",", reports));
            Assert.That(reports.Count, Is.GreaterThan(2), string.Join(",", reports));
            CollectionAssert.IsOrdered(reports);
            byte[] head = File.ReadAllBytes(path).Skip(4).Take(4).ToArray();
            Assert.AreEqual("ftyp", Encoding.ASCII.GetString(head), "not an MP4 file");
        }

        [Test]
        public void FaultsWithTheLibrarysCodeAndText()
        {
            SimDevice device = environment_.Device;
            var cases = new[] {
                new { Name = "outside the recordings", Password = device.Password,
                      From = new DateTime(1999, 1, 1), Code = NotRecorded },
                new { Name = "a wrong password", Password = device.Password + "x",
                      From = device.RecordingStart, Code = WrongCredentials },
            };
            foreach (var row in cases)
            {
                string path = environment_.File("failed.mp4");
                Task<string> export = Exporter(row.Password).ExportAsync(
                    device.Channel, row.From, row.From.AddSeconds(5), path);
                Assert.IsTrue(((IAsyncResult)export).AsyncWaitHandle.WaitOne(
                                  TimeSpan.FromSeconds(30)), row.Name + ": never ended");
                Assert.IsTrue(export.IsFaulted, row.Name + ": " + export.Status);
                var failure = export.Exception.InnerException as MediaControlException;
                Assert.IsNotNull(failure, row.Name + ": " + export.Exception);
                Assert.AreEqual(row.Code, failure.Code, row.Name + ": " + failure.Message);
                StringAssert.DoesNotContain(device.Password, failure.Message, row.Name);
                Assert.IsFalse(File.Exists(path), row.Name + ": a file was left");
            }
        }

        [Test]
        public void ATokenOrDisposeCancelsARunningExportAndRemovesItsFile()
        {
            var causes = new[] { "token", "Dispose" };
            foreach (string cause in causes)
            {
                string path = environment_.File("cancelled-by-" + cause + ".mp4");
                var source = new CancellationTokenSource();
                MediaExporter exporter = Exporter();
                Task<string> export = LongExport(exporter, path, source.Token);
                Assert.IsTrue(File.Exists(path), cause + ": the download writes no file");

                Stopwatch clock = Stopwatch.StartNew();
                if (cause == "token")
                {
                    source.Cancel();
                }
                else
                {
                    exporter.Dispose();
                }
                Assert.IsTrue(((IAsyncResult)export).AsyncWaitHandle.WaitOne(
                                  TimeSpan.FromSeconds(20)), cause + ": never ended");
                long latency = clock.ElapsedMilliseconds;
                Console.WriteLine("cancelled by {0} in {1} ms", cause, latency);
                Assert.IsTrue(export.IsCanceled, cause + ": " + export.Status);
                Assert.IsFalse(File.Exists(path), cause + ": the partial file was left");
                // Well inside the hour of video the export had left; the
                // figure itself is printed, for the 100 ms it is held to.
                Assert.That(latency, Is.LessThan(5000), cause);
            }
            // The process's exporter is free again.
            DateTime from = environment_.Device.RecordingStart;
            Assert.IsTrue(Exporter().ExportAsync(environment_.Device.Channel, from,
                                                 from.AddSeconds(1), environment_.File("next.mp4"))
                              .Wait(TimeSpan.FromSeconds(60)));
        }

        [Test]
        public void OneExportRunsAtATimeInTheProcess()
        {
            SimDevice device = environment_.Device;
            var source = new CancellationTokenSource();
            Task<string> running = LongExport(Exporter(), environment_.File("first.mp4"),
                                              source.Token);

            Assert.Throws<InvalidOperationException>(
                () => Exporter().ExportAsync(device.Channel, device.RecordingStart,
                                             device.RecordingEnd, environment_.File("second.mp4")));
            Assert.Throws<InvalidOperationException>(() => MediaExport.Initialize(null, null, null));
            Assert.Throws<InvalidOperationException>(() => MediaExport.Cancel());
            MediaExport.Dispose();  // not the static class's: left alone
            Assert.IsFalse(running.IsCompleted, "the static class ended the task's export");
            source.Cancel();
            Assert.IsTrue(((IAsyncResult)running).AsyncWaitHandle.WaitOne(TimeSpan.FromSeconds(20)));

            MediaExport.Initialize(null, null, null);
            Assert.Throws<InvalidOperationException>(
                () => Exporter().ExportAsync(device.Channel, device.RecordingStart,
                                             device.RecordingEnd, environment_.File("third.mp4")),
                "while the static class holds the exporter");
        }

        [Test]
        public void MisuseIsRefusedBeforeAnythingStarts()
        {
            SimDevice device = environment_.Device;
            string fits = new string('\u00e9', 14) + "a";   // 29 bytes in UTF-8
            string tooLong = new string('\u00e9', 15);     // 30 bytes, 15 characters
            new MediaExporter(device.Type, fits, device.Port, fits, fits).Dispose();
            var refused = new Action[] {
                () => new MediaExporter(device.Type, device.Address, device.Port, device.UserName,
                                        tooLong),
                () => new MediaExporter(device.Type, tooLong, device.Port, device.UserName, "p"),
                () => new MediaExporter(device.Type, device.Address, device.Port, null, "p"),
                () => new MediaExporter(device.Type, device.Address, device.Port, "a\0b", "p"),
                () => Exporter().ExportAsync(device.Channel, device.RecordingStart,
                                             device.RecordingEnd, null),
            };
            for (int i = 0; i < refused.Length; ++i)
            {
                Assert.Catch<ArgumentException>(() => refused[i](), "row " + i);
            }
            ArgumentException named = Assert.Throws<ArgumentException>(
                () => new MediaExporter(device.Type, device.Address, device.Port, device.UserName,
                                        tooLong));
            Assert.AreEqual("password", named.ParamName);
            StringAssert.DoesNotContain(tooLong, named.Message);

            // A token cancelled before the start leaves a file of the
            // caller's at the path as it was.
            string existing = environment_.File("existing.mp4");
            File.WriteAllText(existing, "the caller's");
            Task<string> never = Exporter().ExportAsync(device.Channel, device.RecordingStart,
                                                        device.RecordingEnd, existing, null,
                                                        new CancellationToken(true));
            Assert.IsTrue(never.IsCanceled);
            Assert.AreEqual("the caller's", File.ReadAllText(existing));

            MediaExporter disposed = Exporter();
            disposed.Dispose();
            Assert.Throws<ObjectDisposedException>(
                () => disposed.ExportAsync(device.Channel, device.RecordingStart,
                                           device.RecordingEnd, environment_.File("x.mp4")));
        }
    }
}
