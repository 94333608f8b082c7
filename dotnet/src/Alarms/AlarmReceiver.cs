using System;
using System.Threading;

namespace TarvelMediaControl
{
    /// <summary>
    /// Receives device alarms as events: attach <see cref="AlarmReceived"/> and
    /// <see cref="ErrorOccurred"/>, then <see cref="Start"/> on a port; <see cref="Stop"/> or
    /// <see cref="Dispose"/> ends it.
    /// </summary>
    /// <remarks>
    /// <para>The module has one alarm listener per process: while one receiver is started,
    /// starting another (or the static <see cref="AlarmListener"/>) is refused with
    /// <see cref="InvalidOperationException"/>.</para>
    /// <para>Threads: <see cref="Start"/>, <see cref="Stop"/> and <see cref="Dispose"/> may be
    /// called from any thread. The events are raised on the alarm library's thread, one at a time,
    /// unless <see cref="UseSynchronizationContext"/> is set; handlers may be added and removed at
    /// any time. A handler that throws is reported through <see cref="CallbackFailed"/> and never
    /// stops reception.</para>
    /// <para>A receiver that is never stopped keeps receiving, and stays reachable, until the
    /// process ends.</para>
    /// </remarks>
    public sealed class AlarmReceiver : IDisposable
    {
        private readonly object gate_ = new object();
        private readonly EventRaiser events_;
        private readonly Sink sink_;
        // Written under gate_; read by the sink without it, so that nothing is
        // raised once Stop has begun.
        private volatile bool started_;
        private bool disposed_;

        /// <summary>Makes a receiver that is not yet started. The
        /// <see cref="SynchronizationContext"/> current now is the one
        /// <see cref="UseSynchronizationContext"/> posts to.</summary>
        public AlarmReceiver()
        {
            events_ = new EventRaiser(this, () => CallbackFailed);
            sink_ = new Sink(this);
        }

        /// <summary>
        /// One alarm, with its time, its sender's address, channel, type, identifier and texts.
        /// Raised on the alarm library's thread (or posted to the captured context).
        /// </summary>
        public event EventHandler<AlarmEventArgs> AlarmReceived;

        /// <summary>
        /// An error of the alarm library while receiving (a datagram it could not read, a socket
        /// that failed): its code and description. Raised on the alarm library's thread (or posted
        /// to the captured context).
        /// </summary>
        public event EventHandler<MediaErrorEventArgs> ErrorOccurred;

        /// <summary>
        /// A handler of <see cref="AlarmReceived"/> or <see cref="ErrorOccurred"/> threw; raised on
        /// the thread it threw on, with the receiver as sender and the callback's name
        /// ("OnAlarmRcv", "AlarmRcvOnError"). With no handler here or on
        /// <see cref="CallbackExceptions.Caught"/>, the exception is written once to the module's
        /// daily log under that name.
        /// </summary>
        public event EventHandler<CallbackExceptionEventArgs> CallbackFailed;

        /// <summary>
        /// Whether the events are posted (never sent) to the <see cref="SynchronizationContext"/>
        /// that was current when the receiver was made (on WPF, the dispatcher of the thread that
        /// made it), instead of being raised on the alarm library's thread. Set it while the
        /// receiver is stopped.
        /// </summary>
        /// <exception cref="InvalidOperationException">Set while started, or set to true when no
        /// context was current when the receiver was made.</exception>
        public bool UseSynchronizationContext
        {
            get { return events_.UseContext; }
            set
            {
                lock (gate_)
                {
                    events_.SetUseContext(value, !started_, "before Start");
                }
            }
        }

        /// <summary>Whether the receiver is started.</summary>
        public bool IsStarted
        {
            get { return started_; }
        }

        /// <summary>Starts receiving alarms on a port.</summary>
        /// <param name="port">The port, 1 to 65535 (0 is refused: a port the system picked could
        /// not be told to the devices).</param>
        /// <exception cref="ArgumentOutOfRangeException"><paramref name="port"/> is outside 1 to
        /// 65535.</exception>
        /// <exception cref="ObjectDisposedException">The receiver is disposed.</exception>
        /// <exception cref="InvalidOperationException">This receiver is already started, or another
        /// receiver or the static <see cref="AlarmListener"/> holds the process's
        /// listener.</exception>
        /// <exception cref="MediaControlException">The alarm library refused (its result in
        /// <see cref="MediaControlException.Code"/>; -1 when no receiver could be made); nothing
        /// stays started.</exception>
        public void Start(int port)
        {
            if (port < 1 || port > 65535)
            {
                throw new ArgumentOutOfRangeException("port", port, "a port is 1 to 65535");
            }
            lock (gate_)
            {
                if (disposed_)
                {
                    throw new ObjectDisposedException(GetType().FullName);
                }
                if (started_)
                {
                    throw new InvalidOperationException("the receiver is already started");
                }
                lock (AlarmSession.Gate)
                {
                    if (AlarmSession.Owner != null)
                    {
                        throw new InvalidOperationException(
                            "another alarm listener is started; the process has one");
                    }
                    // Before the call: an alarm may arrive before it returns.
                    started_ = true;
                    int result;
                    try
                    {
                        result = AlarmSession.Start(sink_, port);
                    }
                    catch
                    {
                        started_ = false;
                        throw;
                    }
                    if (result != 0)
                    {
                        started_ = false;
                        AlarmSession.Stop(sink_);
                        throw new MediaControlException(
                            result, string.Format("the alarm library could not receive on port " +
                                                  "{0} (result {1})", port, result));
                    }
                }
            }
        }

        /// <summary>Stops receiving; no event is raised for an alarm once it has returned (one
        /// already posted to the captured context may still run). Harmless when stopped. Called
        /// from inside a handler of this receiver's events, it returns at once and reception ends
        /// as soon as the handler has returned.</summary>
        public void Stop()
        {
            lock (gate_)
            {
                if (!started_)
                {
                    return;
                }
                started_ = false;
            }
            if (AlarmSession.OnCallbackThread)
            {
                // The listener that calls cannot be stopped from its own call.
                ThreadPool.QueueUserWorkItem(state => StopListener());
                return;
            }
            StopListener();
        }

        /// <summary>Stops receiving (as <see cref="Stop"/>); afterwards <see cref="Start"/>
        /// throws <see cref="ObjectDisposedException"/>.</summary>
        public void Dispose()
        {
            lock (gate_)
            {
                disposed_ = true;
            }
            Stop();
        }

        private void StopListener()
        {
            lock (AlarmSession.Gate)
            {
                AlarmSession.Stop(sink_);
            }
        }

        // Kept apart so the receiver's public surface has none of its members.
        private sealed class Sink : IAlarmSink
        {
            private readonly AlarmReceiver owner_;

            public Sink(AlarmReceiver owner)
            {
                owner_ = owner;
            }

            public void OnAlarm(string timeDate, string ipaddr, int channel, int alarmType,
                                string messageID, string messageText, string information)
            {
                if (!owner_.started_ || owner_.AlarmReceived == null)
                {
                    return;
                }
                AlarmEventArgs args;
                try
                {
                    args = new AlarmEventArgs(timeDate, ipaddr, channel, alarmType, messageID,
                                              messageText, information);
                }
                catch (Exception converting)
                {
                    owner_.events_.Failed("AlarmReceiver.AlarmReceived", "OnAlarmRcv", converting);
                    return;
                }
                owner_.events_.Raise(() => owner_.AlarmReceived, args,
                                     "AlarmReceiver.AlarmReceived", "OnAlarmRcv");
            }

            public void OnError(int errorCode, string description)
            {
                if (!owner_.started_)
                {
                    return;
                }
                owner_.events_.Raise(() => owner_.ErrorOccurred,
                                     new MediaErrorEventArgs(errorCode, description),
                                     "AlarmReceiver.ErrorOccurred", "AlarmRcvOnError");
            }
        }
    }
}
