// TarvelMediaPlayer over the real module and the simulated recorder:
// placed under a host window it plays live and from the archive, its
// callbacks come on threads other than the host's, trick play and seek move
// the frame time, snapshots are written, and it can be disposed from inside
// its own frame-time callback.
using System;
using System.IO;
using System.Linq;
using System.Threading;
using NUnit.Framework;

namespace TarvelMediaControl.Tests
{
    [TestFixture]
    public class PlayerTests
    {
        private const int Playing = 2;
        private const int Paused = 1;
        private const int UnknownChannel = 3;

        private SimEnvironment environment_;
        private PlayerEvents events_;
        private TarvelMediaPlayer player_;

        [SetUp]
        public void SetUp()
        {
            environment_ = new SimEnvironment();
            events_ = new PlayerEvents();
        }

        [TearDown]
        public void TearDown()
        {
            if (player_ != null)
            {
                player_.Dispose();
            }
            environment_.Dispose();
        }

        private TarvelMediaPlayer Live(int channel)
        {
            SimDevice device = environment_.Device;
            return new TarvelMediaPlayer(device.Type, device.Address, device.Port, device.UserName,
                                         device.Password, channel, null, true, false);
        }

        private TarvelMediaPlayer Archive(DateTime start)
        {
            SimDevice device = environment_.Device;
            return new TarvelMediaPlayer(device.Type, device.Address, device.Port, device.UserName,
                                         device.Password, device.Channel,
                                         SimEnvironment.TimeText(start), false, false);
        }

        private IntPtr Place(TarvelMediaPlayer player)
        {
            IntPtr window = player.BuildWindow(environment_.HostWindow);
            Assert.AreNotEqual(IntPtr.Zero, window, "no window built");
            Assert.IsTrue(Wait.For(() => events_.LastPlayStatus == Playing), "never played");
            return window;
        }

        [Test]
        public void LivePlaysUnderTheHostWindowWithCallbacksOnOtherThreads()
        {
            int disposedBefore = environment_.LogEntriesContaining("Dispose finished!");
            player_ = Live(environment_.Device.Channel);
            events_.Attach(player_);
            Assert.AreNotEqual(IntPtr.Zero, player_._PlayStatusPointer);
            Assert.AreNotEqual(IntPtr.Zero, player_._FrameRenderedPointer);
            IntPtr window = Place(player_);
            Assert.AreEqual(window, player_.Handle);
            Assert.AreEqual(environment_.HostWindow, TestHostNative.TestHostParentOf(window));
            TestHostNative.TestHostMoveWindow(window, 320, 180);
            player_.SetDisplaySize(320, 180);

            Assert.AreEqual(Playing, player_.GetPlayStatus());
            Assert.IsTrue(player_.IsNVRConnected());
            Assert.IsTrue(Wait.For(() => events_.FrameTimes.Count >= 2), "no frame times");
            DateTime first = SimEnvironment.ParseTime(events_.FrameTimes[0]);
            DateTime second = SimEnvironment.ParseTime(events_.FrameTimes[1]);
            Assert.That((second - first).TotalSeconds, Is.InRange(0.0, 3.0),
                        "frame times once a second");
            Assert.IsTrue(Wait.For(() => TestHostNative.TestHostDistinctColours(window) > 8),
                          "no picture in the window");
            int self = Thread.CurrentThread.ManagedThreadId;
            CollectionAssert.DoesNotContain(events_.Threads, self,
                                            "a callback came on the host's thread");
            CollectionAssert.IsNotEmpty(events_.DeviceStatuses);
            CollectionAssert.IsEmpty(events_.Errors);

            player_.Dispose();
            Assert.AreEqual(0, TestHostNative.TestHostIsWindow(window), "window left behind");
            Assert.AreEqual(IntPtr.Zero, player_.Handle);
            Assert.AreEqual(-1, player_.GetPlayStatus(), "a command reached a disposed player");
            Assert.IsFalse(player_.IsNVRConnected());
            // The log's drive came from WIN32_STANDIN_DRIVE_C.
            Assert.AreEqual(disposedBefore + 1, environment_.LogEntriesContaining("Dispose finished!"));
            int frames = events_.FrameTimes.Count;
            Thread.Sleep(1300);
            Assert.AreEqual(frames, events_.FrameTimes.Count, "a frame time after Dispose");
        }

        [Test]
        public void UnknownChannelReachesTheErrorCallback()
        {
            player_ = Live(9);
            events_.Attach(player_);
            Assert.AreNotEqual(IntPtr.Zero, player_.BuildWindow(environment_.HostWindow));
            Assert.IsTrue(Wait.For(() => events_.Errors.Count > 0), "no error callback");
            Assert.AreEqual(UnknownChannel, events_.Errors[0]);
            Assert.AreNotEqual(Playing, player_.GetPlayStatus());
        }

        [Test]
        public void ArchiveTrickPlayAndSeekMoveTheFrameTime()
        {
            DateTime start = environment_.Device.RecordingStart.AddMinutes(10);
            player_ = Archive(start);
            events_.Attach(player_);
            Place(player_);
            DateTime? first = events_.WaitForFrameTime(0, t => true);
            Assert.That(first, Is.Not.Null);
            Assert.That(first.Value, Is.InRange(start, start.AddMinutes(1)));

            player_.FastForward(16);
            DateTime? ahead = events_.WaitForFrameTime(events_.FrameTimes.Count,
                                                       t => t >= start.AddMinutes(1));
            Assert.That(ahead, Is.Not.Null, "fast forward did not reach a minute ahead");
            player_.Rewind(16);
            DateTime? back = events_.WaitForFrameTime(events_.FrameTimes.Count,
                                                      t => t <= ahead.Value.AddSeconds(-30));
            Assert.That(back, Is.Not.Null, "rewind did not go back half a minute");

            DateTime target = start.AddMinutes(30);
            player_.Seek(SimEnvironment.TimeText(target));
            DateTime? landed = events_.WaitForFrameTime(
                events_.FrameTimes.Count, t => t >= target && t < target.AddMinutes(1));
            Assert.That(landed, Is.Not.Null, "no frame time near the seek target");

            player_.Play();  // playing: this pauses
            Assert.IsTrue(Wait.For(() => events_.LastPlayStatus == Paused), "no pause");
            int paused = events_.FrameTimes.Count;
            DateTime beforeSteps = SimEnvironment.ParseTime(events_.FrameTimes.Last());
            for (int i = 0; i < 60 * 25; ++i)
            {
                player_.NextFrame();
            }
            player_.PreviousFrame();
            // With a stream open, PlayArchive resumes it where it is.
            player_.PlayArchive(environment_.Device.Channel, SimEnvironment.TimeText(start));
            Assert.IsTrue(Wait.For(() => events_.LastPlayStatus == Playing), "not resumed");
            DateTime? stepped =
                events_.WaitForFrameTime(paused, t => t >= beforeSteps.AddSeconds(59));
            Assert.That(stepped, Is.Not.Null, "frame steps did not move the position");
        }

        [Test]
        public void SnapShotWritesAJpegAndABitmap()
        {
            player_ = Live(environment_.Device.Channel);
            events_.Attach(player_);
            IntPtr window = Place(player_);
            TestHostNative.TestHostMoveWindow(window, 320, 180);
            Assert.IsTrue(Wait.For(() => events_.FrameTimes.Count > 0));
            // A name beyond ASCII: UTF-16 through the flat interface.
            string jpeg = environment_.File("frame-\u00e9\U0001F600.jpg");
            string bitmap = environment_.File("frame.bmp");
            player_.SnapShot(true, jpeg);
            player_.SnapShot(false, bitmap);
            Assert.IsTrue(Wait.For(() => File.Exists(jpeg) && File.Exists(bitmap)), "no snapshot");
            Assert.IsTrue(Wait.For(() => new FileInfo(jpeg).Length > 2));
            byte[] jpegBytes = File.ReadAllBytes(jpeg);
            Assert.AreEqual(new byte[] { 0xFF, 0xD8 }, jpegBytes.Take(2).ToArray(), "not a JPEG");
            Assert.IsTrue(Wait.For(() => new FileInfo(bitmap).Length > 2));
            Assert.AreEqual("BM", System.Text.Encoding.ASCII.GetString(File.ReadAllBytes(bitmap), 0, 2));
        }

        [Test]
        public void DisposeFromInsideTheFrameTimeCallback()
        {
            player_ = Live(environment_.Device.Channel);
            var disposed = new ManualResetEvent(false);
            Exception failure = null;
            TarvelMediaPlayer player = player_;
            player_.SetDelegate(events_.OnPlayStatus, events_.OnDeviceStatus, (zone, frame) => {
                try
                {
                    player.Dispose();
                }
                catch (Exception e)
                {
                    failure = e;
                }
                disposed.Set();
            }, events_.OnError);
            IntPtr window = Place(player_);
            Assert.IsTrue(disposed.WaitOne(TimeSpan.FromSeconds(10)), "no frame-time callback");
            Assert.IsNull(failure);
            // The window ends on its own thread, this one, as it takes its
            // messages (WPF's dispatcher does that for a host).
            Assert.IsTrue(Wait.For(() => {
                TestHostNative.TestHostTakeMessages();
                return TestHostNative.TestHostIsWindow(window) == 0;
            }));
            Assert.AreEqual(-1, player_.GetPlayStatus());
        }

        [Test]
        public void SetDelegateRefusesANullDelegateAfterSettingTheFieldsBeforeIt()
        {
            player_ = Live(environment_.Device.Channel);
            Assert.Throws<ArgumentNullException>(
                () => player_.SetDelegate(events_.OnPlayStatus, events_.OnDeviceStatus, null,
                                          events_.OnError));
            Assert.AreNotEqual(IntPtr.Zero, player_._PlayStatusPointer);
            Assert.AreNotEqual(IntPtr.Zero, player_._DeviceStatusPointer);
            Assert.AreEqual(IntPtr.Zero, player_._FrameRenderedPointer);
            Assert.AreEqual(IntPtr.Zero, player_._ErrorStatusPointer);
        }

        [Test]
        public void TestDeviceTellsTheRightPasswordFromAWrongOne()
        {
            SimDevice device = environment_.Device;
            Assert.IsTrue(TarvelMediaPlayer.TestDevice(device.Type, device.Address, device.Port,
                                                       device.UserName, device.Password));
            Assert.IsFalse(TarvelMediaPlayer.TestDevice(device.Type, device.Address, device.Port,
                                                        device.UserName, device.Password + "x"));
            Assert.IsFalse(TarvelMediaPlayer.TestDevice(device.Type, device.Address, device.Port + 1,
                                                        device.UserName, device.Password));
        }
    }
}
