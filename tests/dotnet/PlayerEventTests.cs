// The control's .NET face over the real module and the simulated recorder:
// events added and removed while it plays, events posted to a context of
// the test's own, typed values, the exceptions of SaveSnapshot and of a
// disposed control, and CallbackFailed with, when nothing listens, one entry
// in the module's daily log.
using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Text;
using System.Threading;
using NUnit.Framework;

namespace TarvelMediaControl.Tests
{
    [TestFixture]
    public class PlayerEventTests
    {
        private SimEnvironment environment_;
        private readonly List<TarvelMediaPlayer> players_ = new List<TarvelMediaPlayer>();

        [SetUp]
        public void SetUp()
        {
            environment_ = new SimEnvironment();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (TarvelMediaPlayer player in players_)
            {
                player.Dispose();
            }
            environment_.Dispose();
        }

        private TarvelMediaPlayer Make(int channel, DateTime? archiveStart = null)
        {
            SimDevice device = environment_.Device;
            var player = archiveStart.HasValue
                ? new TarvelMediaPlayer(device.Type, device.Address, device.Port, device.UserName,
                                        device.Password, channel, archiveStart.Value, false)
                : new TarvelMediaPlayer(device.Type, device.Address, device.Port, device.UserName,
                                        device.Password, channel, null, true, false);
            players_.Add(player);
            return player;
        }

        private void Place(TarvelMediaPlayer player)
        {
            Assert.AreNotEqual(IntPtr.Zero, player.BuildWindow(environment_.HostWindow),
                               "no window built");
        }

        [Test]
        public void EventsComeFromTheControlAndAreAddedAndRemovedWhilePlaying()
        {
            TarvelMediaPlayer player = Make(environment_.Device.Channel);
            var devices = new Tally<DeviceStatusEventArgs>();
            player.DeviceStatusChanged += devices.Handler;  // before the window, no SetDelegate
            Place(player);
            Assert.IsTrue(Wait.For(() => player.Status == PlayStatus.Playing), "never played");

            var removed = new Tally<FrameTimeEventArgs>();
            var kept = new Tally<FrameTimeEventArgs>();
            player.FrameTimeChanged += removed.Handler;
            player.FrameTimeChanged += kept.Handler;
            Assert.IsTrue(Wait.For(() => removed.Count >= 2), "no frame times after adding");
            player.FrameTimeChanged -= removed.Handler;
            // A frame raised as the handler went may still reach it, ahead of kept.
            int keptThen = kept.Count;
            Assert.IsTrue(Wait.For(() => kept.Count >= keptThen + 1), "frame times stopped");
            int frozen = removed.Count;
            Assert.IsTrue(Wait.For(() => kept.Count >= keptThen + 3), "frame times stopped");
            Assert.AreEqual(frozen, removed.Count, "a removed handler was called");

            var statuses = new Tally<PlayStatusEventArgs>();
            player.PlayStatusChanged += statuses.Handler;
            player.Play();  // playing: pauses
            Assert.IsTrue(Wait.For(() => statuses.Calls.Any(s => s.Status == PlayStatus.Paused)));
            player.Play();
            Assert.IsTrue(Wait.For(() => statuses.Calls.Any(s => s.Status == PlayStatus.Playing)));
            Assert.IsTrue(statuses.Calls.All(s => s.Channel == environment_.Device.Channel));

            CollectionAssert.IsNotEmpty(devices.Calls, "no device status");
            var senders = devices.Senders.Concat(kept.Senders).Concat(statuses.Senders);
            Assert.IsTrue(senders.All(s => s == player), "the control is not the sender");
            int self = Thread.CurrentThread.ManagedThreadId;
            CollectionAssert.DoesNotContain(kept.Threads.Concat(statuses.Threads), self);
        }

        [Test]
        public void EventsArePostedToTheCreatorsContextWhichNeverHoldsUpTheLibrary()
        {
            var context = new QueueContext();
            TarvelMediaPlayer player = context.MakeUnder(() => Make(environment_.Device.Channel));
            player.UseSynchronizationContext = true;
            var frames = new Tally<FrameTimeEventArgs>();
            var statuses = new Tally<PlayStatusEventArgs>();
            var gone = new Tally<PlayStatusEventArgs>();
            player.FrameTimeChanged += frames.Handler;
            player.PlayStatusChanged += statuses.Handler;
            player.PlayStatusChanged += gone.Handler;
            int libraryFrames = 0;
            var libraryThreads = new ConcurrentBag<int>();
            player.SetDelegate((c, s) => {}, (c, s) => {},
                               (zone, text) => {
                                   libraryThreads.Add(Thread.CurrentThread.ManagedThreadId);
                                   Interlocked.Increment(ref libraryFrames);
                               },
                               (e, d) => {});
            Place(player);
            Assert.Throws<InvalidOperationException>(() => player.UseSynchronizationContext = false,
                                                     "set after the window was built");

            // Nobody runs the context: the library goes on all the same.
            Assert.IsTrue(Wait.For(() => Volatile.Read(ref libraryFrames) >= 3),
                          "the frame time stalled while the context was busy");
            // A frame's event is posted just after its callback returns.
            Assert.IsTrue(Wait.For(() => context.Posts >= 4), "not posted");
            Assert.AreEqual(0, frames.Count + statuses.Count, "an event ran outside the context");
            Assert.AreEqual(0, context.Sends, "sent, not posted");

            player.PlayStatusChanged -= gone.Handler;
            int self = Thread.CurrentThread.ManagedThreadId;
            Assert.That(context.RunPosted(), Is.GreaterThanOrEqualTo(4));
            Assert.That(frames.Count, Is.GreaterThanOrEqualTo(3));
            Assert.That(statuses.Calls.Select(s => s.Status), Has.Member(PlayStatus.Playing));
            CollectionAssert.AreEqual(Enumerable.Repeat(self, frames.Count + statuses.Count),
                                      frames.Threads.Concat(statuses.Threads),
                                      "an event ran off the context's thread");
            Assert.AreEqual(0, gone.Count, "a handler removed before its posted event ran");
            CollectionAssert.DoesNotContain(libraryThreads, self,
                                            "SetDelegate's callbacks left the library's thread");

            var noContext = Make(environment_.Device.Channel);
            Assert.Throws<InvalidOperationException>(
                () => noContext.UseSynchronizationContext = true);
        }

        [Test]
        public void TimesAndStatusesRoundTripAsTypedValues()
        {
            DateTime start = environment_.Device.RecordingStart.AddMinutes(10);
            TarvelMediaPlayer player = Make(environment_.Device.Channel, start);
            var zones = new ConcurrentQueue<int>();
            player.SetDelegate((c, s) => {}, (c, s) => {}, (z, text) => zones.Enqueue(z),
                               (e, d) => {});
            var frames = new Tally<FrameTimeEventArgs>();
            player.FrameTimeChanged += frames.Handler;
            Place(player);
            Assert.IsTrue(Wait.For(() => frames.Count > 0), "no frame time");
            FrameTimeEventArgs first = frames.Calls[0];
            Assert.That(first.FrameTime.DateTime, Is.InRange(start, start.AddMinutes(1)));
            Assert.AreEqual(SimEnvironment.TimeText(first.FrameTime.DateTime), first.Text);
            int zone;
            Assert.IsTrue(zones.TryPeek(out zone));
            Assert.AreEqual(TimeSpan.FromMinutes(zone), first.FrameTime.Offset);
            Assert.AreEqual(PlayStatus.Playing, player.Status);
            Assert.AreEqual(2, player.GetPlayStatus(), "the typed status is the documented value");

            // A DateTime's fraction and kind do not reach the library.
            DateTime target = start.AddMinutes(30);
            player.Seek(DateTime.SpecifyKind(target.AddMilliseconds(900), DateTimeKind.Utc));
            int seen = frames.Count;
            Assert.IsTrue(Wait.For(() => frames.Calls.Skip(seen).Any(
                              f => f.FrameTime.DateTime >= target &&
                                   f.FrameTime.DateTime < target.AddMinutes(1))),
                          "no frame time near the seek target");

            var errors = new Tally<MediaErrorEventArgs>();
            player.ErrorOccurred += errors.Handler;
            player.Seek(new DateTime(1999, 1, 1));  // not recorded
            Assert.IsTrue(Wait.For(() => errors.Count > 0), "no error event");
            Assert.AreEqual(5, errors.Calls[0].Code);
            Assert.IsNotNull(errors.Calls[0].Description);

            foreach (var format in new[] { new { Format = SnapshotFormat.Jpeg, Magic = "FFD8" },
                                           new { Format = SnapshotFormat.Bmp, Magic = "424D" } })
            {
                string path = environment_.File("frame-\u00e9." + format.Format);
                player.SaveSnapshot(path, format.Format);
                byte[] head = File.ReadAllBytes(path).Take(2).ToArray();
                Assert.AreEqual(format.Magic, BitConverter.ToString(head).Replace("-", ""),
                                format.Format.ToString());
            }
        }

        [Test]
        public void SaveSnapshotAndTheNewerMembersThrowForTheirCauses()
        {
            TarvelMediaPlayer player = Make(environment_.Device.Channel);
            var notPlaying = Assert.Throws<MediaControlException>(
                () => player.SaveSnapshot(environment_.File("early.jpg"), SnapshotFormat.Jpeg));
            Assert.AreEqual(-1, notPlaying.Code, notPlaying.Message);
            Place(player);
            Assert.IsTrue(Wait.For(() => player.Status == PlayStatus.Playing), "never played");

            string missingFolder = Path.Combine(environment_.Folder, "missing", "frame.jpg");
            var unwritable = Assert.Throws<MediaControlException>(
                () => player.SaveSnapshot(missingFolder, SnapshotFormat.Jpeg));
            Assert.AreEqual(9, unwritable.Code, unwritable.Message);
            Assert.Throws<ArgumentNullException>(() => player.SaveSnapshot(null, SnapshotFormat.Bmp));
            string longPath = environment_.File(new string('\u00e9', 128) + ".jpg");  // > 255 bytes
            var tooLong = Assert.Throws<ArgumentException>(
                () => player.SaveSnapshot(longPath, SnapshotFormat.Jpeg));
            Assert.AreEqual("path", tooLong.ParamName);
            Assert.Throws<ArgumentOutOfRangeException>(
                () => player.SaveSnapshot(environment_.File("x.jpg"), (SnapshotFormat)7));

            player.Dispose();
            var afterDispose = new Action[] {
                () => player.SaveSnapshot(environment_.File("late.jpg"), SnapshotFormat.Jpeg),
                () => player.Seek(DateTime.Now),
                () => player.PlayArchive(1, DateTime.Now),
                () => { PlayStatus unused = player.Status; },
            };
            for (int i = 0; i < afterDispose.Length; ++i)
            {
                Assert.Throws<ObjectDisposedException>(() => afterDispose[i](), "row " + i);
            }
            Assert.AreEqual(-1, player.GetPlayStatus(), "the old members keep their defaults");
            player.Seek("2024-03-07 12:00:00");
        }

        [Test]
        public void CallbackFailedNamesEachCallbackAndTheLibraryGoesOn()
        {
            TarvelMediaPlayer player = Make(environment_.Device.Channel);
            var failures = new Tally<CallbackExceptionEventArgs>();
            player.CallbackFailed += failures.Handler;
            player.SetDelegate((c, s) => { throw new InvalidOperationException("delegate"); },
                               (c, s) => {}, (z, t) => {}, (e, d) => {});
            player.DeviceStatusChanged +=
                (s, e) => { throw new InvalidOperationException("device"); };
            player.FrameTimeChanged += (s, e) => { throw new InvalidOperationException("frame"); };
            Place(player);
            var failing = Make(9);  // an unknown channel: the library reports an error
            failing.CallbackFailed += failures.Handler;
            failing.ErrorOccurred += (s, e) => { throw new InvalidOperationException("error"); };
            Place(failing);

            string[] names = { "OnDevStatus", "OnError", "OnPlayStatus", "OnPlaybackRepeatCheck" };
            Assert.IsTrue(Wait.For(() => names.All(
                              n => failures.Calls.Any(f => f.Callback == n))),
                          string.Join(",", failures.Calls.Select(f => f.Callback).Distinct()));
            Assert.IsTrue(failures.Calls.All(f => f.Exception is InvalidOperationException));
            var byControl = failures.Calls.Zip(failures.Senders, (f, s) => new { f.Callback, s });
            Assert.IsTrue(byControl.All(f => f.s == (f.Callback == "OnError" ? failing : player)));
            int frames = failures.Calls.Count(f => f.Callback == "OnPlaybackRepeatCheck");
            Assert.IsTrue(Wait.For(() => failures.Calls.Count(
                                             f => f.Callback == "OnPlaybackRepeatCheck") > frames),
                          "the frame time stopped after a handler threw");
        }

        [Test]
        public void WithNothingAttachedAThrowingHandlerIsLoggedOnce()
        {
            TarvelMediaPlayer player = Make(environment_.Device.Channel);
            string marker = "unheard-" + Guid.NewGuid().ToString("N");
            int thrown = 0;
            var after = new Tally<FrameTimeEventArgs>();
            player.FrameTimeChanged += (s, e) => {
                if (Interlocked.Increment(ref thrown) == 1)
                {
                    throw new InvalidOperationException(marker + "\nsecond line");
                }
            };
            player.FrameTimeChanged += after.Handler;
            Place(player);
            string entry = "Exception occur: System.InvalidOperationException: " + marker +
                           " second line. Method name: [OnPlaybackRepeatCheck]";
            Assert.IsTrue(Wait.For(() => environment_.LogEntriesContaining(marker) > 0),
                          "nothing logged");
            Assert.IsTrue(Wait.For(() => after.Count >= 3), "the frame time stopped");
            Assert.AreEqual(1, environment_.LogEntriesContaining(marker));
            Assert.AreEqual(1, environment_.LogEntriesContaining(entry), "not as the module writes");
        }
    }
}
