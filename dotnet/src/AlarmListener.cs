// The two alarm functions for .NET hosts, over AlarmListenerNative. The
// callbacks are kept reachable from Start until Stop has returned (or the
// next Start has replaced them); what they throw goes to
// CallbackExceptions.
//
// Threads: one thread at a time calls Start and Stop; the callbacks come on
// the alarm library's threads. Texts are in the ANSI code page (CP_ACP;
// UTF-8 under Mono on Linux). A callback must not call Start or Stop.
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    public delegate void AlarmCallback(string timeDate, string ipaddr, int channel, int alarmType,
                                       string messageID, string messageText, string information);
    public delegate void AlarmErrorCallback(int errorCode, string description);

    public static class AlarmListener
    {
        private static readonly object gate_ = new object();
        private static object[] callbacks_;

        // Starts receiving alarms on portNo (a running listener is stopped
        // first). Returns the receiver's result (0: receiving), -1 when no
        // receiver could be made, or -2 for port 0, which is refused (a
        // port the system picks could not be told to the devices).
        public static int Start(int portNo, AlarmCallback alarmCb, AlarmErrorCallback errorCb)
        {
            AlarmThunk alarm = alarmCb == null ? null : new AlarmThunk(alarmCb);
            TextThunk error = errorCb == null
                ? null
                : new TextThunk("AlarmListener.AlarmErrorCallback",
                                (code, text) => errorCb(code, text));
            lock (gate_)
            {
                // Held before the call: alarms may arrive before it returns.
                object[] previous = callbacks_;
                callbacks_ = new object[] { alarm, error };
                int result = AlarmListenerNative.AlarmListenerStart(
                    portNo, alarm == null ? null : alarm.Native, error == null ? null : error.Native);
                System.GC.KeepAlive(previous);
                return result;
            }
        }

        // Stops receiving; -1 when nothing was started. No callback runs
        // after it returns.
        public static int Stop()
        {
            lock (gate_)
            {
                int result = AlarmListenerNative.AlarmListenerStop();
                callbacks_ = null;
                return result;
            }
        }
    }
}
