// AlarmReceiver over the real module and the simulated alarm library, fed
// from a real loopback socket: alarms as typed events, library errors as
// ErrorOccurred, start failures as exceptions, one listener per process, a
// throwing handler reported with the receiver as sender, and a Stop from
// inside a handler.
using System;
using System.Collections.Generic;
using System.Linq;
using System.Net;
using System.Net.Sockets;
using System.Threading;
using NUnit.Framework;

namespace TarvelMediaControl.Tests
{
    [TestFixture]
    public class AlarmReceiverTests
    {
        private const string Alarm =
            "{\"timeDate\":\"2024-03-07 13:05:09\",\"channel\":2,\"alarmType\":1," +
            "\"messageID\":\"M-17\",\"messageText\":\"Bewegung \u00fcberall\"," +
            "\"information\":\"zone 3\"}";
        private const int NotJson = 1;
        private const int PortNotBound = 3;

        private readonly List<AlarmReceiver> receivers_ = new List<AlarmReceiver>();
        private Tally<AlarmEventArgs> alarms_;
        private Tally<MediaErrorEventArgs> errors_;
        private int port_;

        [SetUp]
        public void SetUp()
        {
            alarms_ = new Tally<AlarmEventArgs>();
            errors_ = new Tally<MediaErrorEventArgs>();
            port_ = AlarmTests.FreeUdpPort();
        }

        [TearDown]
        public void TearDown()
        {
            foreach (AlarmReceiver receiver in receivers_)
            {
                receiver.Dispose();
            }
            AlarmListener.Stop();
        }

        private AlarmReceiver Receiver()
        {
            var receiver = new AlarmReceiver();
            receiver.AlarmReceived += alarms_.Handler;
            receiver.ErrorOccurred += errors_.Handler;
            receivers_.Add(receiver);
            return receiver;
        }

        private bool AlarmsArrive(int count)
        {
            return Wait.For(() => alarms_.Calls.Count >= count);
        }

        [Test]
        public void AlarmsAndErrorsArriveAsTypedEventsWithTheReceiverAsSender()
        {
            AlarmReceiver receiver = Receiver();
            receiver.Start(port_);
            Assert.IsTrue(receiver.IsStarted);
            AlarmTests.Send(port_, Alarm);
            Assert.IsTrue(AlarmsArrive(1), "no alarm");
            AlarmEventArgs alarm = alarms_.Calls[0];
            Assert.AreEqual(new DateTime(2024, 3, 7, 13, 5, 9), alarm.Time);
            Assert.AreEqual(IPAddress.Loopback, alarm.Address);
            Assert.AreEqual(2, alarm.Channel);
            Assert.AreEqual(1, alarm.AlarmType);
            Assert.AreEqual(new[] { "M-17", "Bewegung \u00fcberall", "zone 3" },
                            new[] { alarm.MessageId, alarm.MessageText, alarm.Information });

            // A time the device writes in a form of its own keeps its text.
            AlarmTests.Send(port_, "{\"timeDate\":\"gestern\",\"channel\":1,\"alarmType\":7}");
            Assert.IsTrue(AlarmsArrive(2));
            Assert.IsNull(alarms_.Calls[1].Time);
            Assert.AreEqual("gestern", alarms_.Calls[1].TimeText);

            AlarmTests.Send(port_, "not json");
            Assert.IsTrue(Wait.For(() => errors_.Calls.Count > 0), "no error event");
            Assert.AreEqual(NotJson, errors_.Calls[0].Code);
            Assert.IsNotNull(errors_.Calls[0].Description);
            CollectionAssert.AreEqual(Enumerable.Repeat((object)receiver, 3),
                                      alarms_.Senders.Concat(errors_.Senders));

            receiver.Stop();
            Assert.IsFalse(receiver.IsStarted);
            receiver.Start(port_);  // a stopped receiver starts again
            AlarmTests.Send(port_, Alarm);
            Assert.IsTrue(AlarmsArrive(3));
        }

        [Test]
        public void StartFailuresThrowAndLeaveNothingStarted()
        {
            AlarmReceiver receiver = Receiver();
            Assert.Throws<ArgumentOutOfRangeException>(() => receiver.Start(65536));
            Assert.Throws<ArgumentOutOfRangeException>(() => receiver.Start(-1));
            Assert.Throws<ArgumentOutOfRangeException>(() => receiver.Start(0));
            using (var taken = new UdpClient(new IPEndPoint(IPAddress.Loopback, port_)))
            {
                var refused = Assert.Throws<MediaControlException>(() => receiver.Start(port_));
                Assert.AreEqual(PortNotBound, refused.Code);
                Assert.IsFalse(receiver.IsStarted);
            }
            receiver.Start(port_);  // nothing was left holding the listener
            Assert.Throws<InvalidOperationException>(() => receiver.Start(port_));
            receiver.Dispose();
            Assert.Throws<ObjectDisposedException>(() => receiver.Start(port_));
        }

        [Test]
        public void TheProcessHasOneListener()
        {
            AlarmReceiver first = Receiver();
            first.Start(port_);
            int otherPort = AlarmTests.FreeUdpPort();
            Assert.Throws<InvalidOperationException>(() => Receiver().Start(otherPort));
            Assert.Throws<InvalidOperationException>(
                () => AlarmListener.Start(otherPort, null, null));
            Assert.AreEqual(-1, AlarmListener.Stop(), "the static class started nothing");
            AlarmTests.Send(port_, Alarm);
            Assert.IsTrue(AlarmsArrive(1), "the static class stopped the receiver");

            first.Stop();
            AlarmReceiver second = Receiver();
            second.Start(otherPort);
            AlarmTests.Send(otherPort, Alarm);
            Assert.IsTrue(AlarmsArrive(2));
            second.Stop();
            Assert.AreEqual(0, AlarmListener.Start(otherPort, null, null));
        }

        [Test]
        public void AThrowingHandlerIsReportedAndReceptionGoesOn()
        {
            var receiver = new AlarmReceiver();
            receivers_.Add(receiver);
            var failures = new List<Tuple<object, CallbackExceptionEventArgs>>();
            receiver.CallbackFailed += (sender, e) => {
                lock (failures)
                {
                    failures.Add(Tuple.Create(sender, e));
                }
            };
            int calls = 0;
            EventHandler<AlarmEventArgs> throwing = (sender, e) => {
                ++calls;
                throw new InvalidOperationException("a host bug");
            };
            // Ahead of the recording handler, which must still be called.
            receiver.AlarmReceived += throwing;
            receiver.AlarmReceived += alarms_.Handler;
            receiver.ErrorOccurred += (sender, e) => { throw new FormatException("another"); };
            receiver.Start(port_);

            AlarmTests.Send(port_, Alarm);
            AlarmTests.Send(port_, "{");
            Assert.IsTrue(Wait.For(() => { lock (failures) { return failures.Count >= 2; } }));
            lock (failures)
            {
                Assert.AreEqual(new[] { "AlarmRcvOnError", "OnAlarmRcv" },
                                failures.Select(f => f.Item2.Callback).OrderBy(n => n).ToArray());
                Assert.IsTrue(failures.All(f => f.Item1 == receiver));
            }
            Assert.IsTrue(AlarmsArrive(1), "the other handler of the same alarm did not run");

            receiver.AlarmReceived -= throwing;
            AlarmTests.Send(port_, Alarm);
            Assert.IsTrue(AlarmsArrive(2), "reception stopped after a handler threw");
            Assert.AreEqual(1, calls, "a removed handler was called");
        }

        [Test]
        public void EventsArePostedToTheCreatorsContextWhenAskedTo()
        {
            var context = new QueueContext();
            AlarmReceiver receiver = context.MakeUnder(Receiver);
            var threads = new List<int>();
            receiver.AlarmReceived +=
                (sender, e) => threads.Add(Thread.CurrentThread.ManagedThreadId);
            receiver.UseSynchronizationContext = true;
            receiver.Start(port_);
            Assert.Throws<InvalidOperationException>(
                () => receiver.UseSynchronizationContext = false);
            AlarmTests.Send(port_, Alarm);
            Assert.IsTrue(Wait.For(() => context.Posts > 0), "not posted");
            Assert.AreEqual(0, alarms_.Calls.Count, "raised outside the context");
            context.RunPosted();
            Assert.AreEqual(1, alarms_.Calls.Count);
            Assert.AreEqual(new[] { Thread.CurrentThread.ManagedThreadId }, threads);
        }

        [Test]
        public void StopFromInsideAHandlerEndsReception()
        {
            AlarmReceiver receiver = Receiver();
            receiver.AlarmReceived += (sender, e) => receiver.Stop();
            receiver.Start(port_);
            AlarmTests.Send(port_, Alarm);
            Assert.IsTrue(AlarmsArrive(1));
            Assert.IsFalse(receiver.IsStarted);
            // The listener is let go: another receiver may take the process's one.
            Assert.IsTrue(Wait.For(() => {
                try
                {
                    Receiver().Start(AlarmTests.FreeUdpPort());
                    return true;
                }
                catch (InvalidOperationException)
                {
                    return false;
                }
            }), "the listener was never stopped");
        }
    }
}
