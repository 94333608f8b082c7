// The two alarm functions for .NET hosts, one to one. The callbacks stay
// reachable from Start until Stop has returned (or the next Start has
// replaced them), and what they throw is reported instead of ending the
// process.
using System;

namespace TarvelMediaControl
{
    /// <summary>One alarm, with the alarm library's values and texts unchanged.</summary>
    /// <param name="timeDate">When the device raised it, in the device's own format.</param>
    /// <param name="ipaddr">The address of the device that sent it.</param>
    /// <param name="channel">The device's channel.</param>
    /// <param name="alarmType">The library's alarm type code.</param>
    /// <param name="messageID">The device's message identifier.</param>
    /// <param name="messageText">The device's message.</param>
    /// <param name="information">Further information from the device.</param>
    public delegate void AlarmCallback(string timeDate, string ipaddr, int channel, int alarmType,
                                       string messageID, string messageText, string information);

    /// <summary>An error of the alarm library: its code and description.</summary>
    /// <param name="errorCode">The library's error code.</param>
    /// <param name="description">Its description; may be null.</param>
    public delegate void AlarmErrorCallback(int errorCode, string description);

    /// <summary>
    /// The module's two alarm functions, one to one. <see cref="AlarmReceiver"/> is the same
    /// reception as an instance with events.
    /// </summary>
    /// <remarks>
    /// <para>Threads: one thread at a time calls <see cref="Start"/> and <see cref="Stop"/>; the
    /// callbacks come on the alarm library's thread and must not call either. An exception a
    /// callback throws is reported through <see cref="CallbackExceptions.Caught"/> (or, with no
    /// handler, written to the module's daily log) and never reaches the library.</para>
    /// <para>The process has one listener, shared with <see cref="AlarmReceiver"/>: while a
    /// receiver is started, <see cref="Start"/> throws <see cref="InvalidOperationException"/>
    /// and <see cref="Stop"/> leaves it alone.</para>
    /// <para>Texts are in the system's ANSI code page (CP_ACP; UTF-8 under Mono on Linux).</para>
    /// </remarks>
    public static class AlarmListener
    {
        // The sink of the listener Start made, while it runs.
        private static CallbackSink current_;

        /// <summary>Starts receiving alarms on a port; a listener <see cref="Start"/> made before is
        /// stopped first.</summary>
        /// <param name="portNo">The port to receive on.</param>
        /// <param name="alarmCb">Called for each alarm; may be null.</param>
        /// <param name="errorCb">Called for each error of the alarm library; may be null.</param>
        /// <returns>The alarm library's result (0: receiving), -1 when no receiver could be
        /// made, or -2 for port 0, which is refused (a port the system picked could not be told to
        /// the devices). Whatever it is, <see cref="Stop"/> releases what was made.</returns>
        /// <exception cref="InvalidOperationException">An <see cref="AlarmReceiver"/> is
        /// started.</exception>
        public static int Start(int portNo, AlarmCallback alarmCb, AlarmErrorCallback errorCb)
        {
            var sink = new CallbackSink(alarmCb, errorCb);
            lock (AlarmSession.Gate)
            {
                IAlarmSink owner = AlarmSession.Owner;
                if (owner != null && owner != current_)
                {
                    throw new InvalidOperationException(
                        "an AlarmReceiver is started; the process has one alarm listener");
                }
                current_ = sink;
                return AlarmSession.Start(sink, portNo);
            }
        }

        /// <summary>Stops receiving; no callback runs once it has returned.</summary>
        /// <returns>The alarm library's result of stopping, or -1 when <see cref="Start"/> had
        /// started nothing.</returns>
        public static int Stop()
        {
            lock (AlarmSession.Gate)
            {
                CallbackSink stopped = current_;
                current_ = null;
                return AlarmSession.Stop(stopped);
            }
        }

        private sealed class CallbackSink : IAlarmSink
        {
            private readonly AlarmCallback alarm_;
            private readonly AlarmErrorCallback error_;

            public CallbackSink(AlarmCallback alarm, AlarmErrorCallback error)
            {
                alarm_ = alarm;
                error_ = error;
            }

            public void OnAlarm(string timeDate, string ipaddr, int channel, int alarmType,
                                string messageID, string messageText, string information)
            {
                CallbackExceptions.Guard(alarm_,
                                         () => alarm_(timeDate, ipaddr, channel, alarmType,
                                                      messageID, messageText, information),
                                         "AlarmListener.AlarmCallback", "OnAlarmRcv");
            }

            public void OnError(int errorCode, string description)
            {
                CallbackExceptions.Guard(error_, () => error_(errorCode, description),
                                         "AlarmListener.AlarmErrorCallback", "AlarmRcvOnError");
            }
        }
    }
}
