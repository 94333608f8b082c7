// The process's one alarm listener: the two flat alarm functions hold at most
// one, so the static AlarmListener class and every AlarmReceiver share it
// through here. The module calls two static entry points that live as long as
// the process, and each forwards to the current owner's sink; an owner is
// current from before AlarmListenerStart until AlarmListenerStop has
// returned, after which the module makes no call.
//
// Threads: the flat calls are made under Gate. The entry points run on the
// alarm library's thread and never take Gate.
using System;
using System.Runtime.InteropServices;
using System.Threading;
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    internal interface IAlarmSink
    {
        void OnAlarm(string timeDate, string ipaddr, int channel, int alarmType, string messageID,
                     string messageText, string information);
        void OnError(int errorCode, string description);
    }

    internal static class AlarmSession
    {
        public const int NotRunning = -1;

        public static readonly object Gate = new object();

        private static readonly NativeAlarmCallback AlarmEntry = OnAlarm;
        private static readonly NativeTextCallback ErrorEntry = OnError;

        private static IAlarmSink owner_;

        // Whether the current thread is inside an entry point, where stopping
        // the listener that calls would wait for itself.
        [ThreadStatic] private static bool inCallback_;

        public static IAlarmSink Owner
        {
            get { return Volatile.Read(ref owner_); }
        }

        public static bool OnCallbackThread
        {
            get { return inCallback_; }
        }

        // Under Gate: starts the module's listener for sink, stopping one of
        // the caller's that runs first. Returns the module's result; the sink
        // stays the owner whatever it is, until Stop.
        public static int Start(IAlarmSink sink, int portNo)
        {
            if (Owner != null)
            {
                Stop(Owner);
            }
            Volatile.Write(ref owner_, sink);
            try
            {
                return AlarmListenerNative.AlarmListenerStart(portNo, AlarmEntry, ErrorEntry);
            }
            catch
            {
                Volatile.Write(ref owner_, null);
                throw;
            }
        }

        // Under Gate: stops the module's listener when sink owns it; the
        // module's result, or NotRunning.
        public static int Stop(IAlarmSink sink)
        {
            if (Owner != sink || sink == null)
            {
                return NotRunning;
            }
            try
            {
                return AlarmListenerNative.AlarmListenerStop();
            }
            finally
            {
                Volatile.Write(ref owner_, null);
            }
        }

        private static void OnAlarm(IntPtr timeDate, IntPtr ipaddr, int channel, int alarmType,
                                    IntPtr messageID, IntPtr messageText, IntPtr information)
        {
            Deliver(sink => sink.OnAlarm(Marshal.PtrToStringAnsi(timeDate),
                                         Marshal.PtrToStringAnsi(ipaddr), channel, alarmType,
                                         Marshal.PtrToStringAnsi(messageID),
                                         Marshal.PtrToStringAnsi(messageText),
                                         Marshal.PtrToStringAnsi(information)));
        }

        private static void OnError(int errorCode, IntPtr description)
        {
            Deliver(sink => sink.OnError(errorCode, Marshal.PtrToStringAnsi(description)));
        }

        // The texts are read inside the call: they live only while it runs.
        private static void Deliver(Action<IAlarmSink> call)
        {
            CallbackThread.Enter();
            IAlarmSink sink = Owner;
            if (sink == null)
            {
                return;
            }
            inCallback_ = true;
            try
            {
                call(sink);
            }
            finally
            {
                inCallback_ = false;
            }
        }
    }
}
