// The native entry points this assembly makes from the export and alarm
// callbacks of a host (the player's are static, in TarvelMediaPlayer): each
// thunk converts the native arguments, calls the host's delegate, and keeps
// any exception it throws from reaching native code (CallbackExceptions).
// A thunk keeps its own native delegate reachable until it returns, so one
// let go while it runs still returns through a live entry point.
using System;
using System.Runtime.InteropServices;
using System.Threading;
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    // The module's threads (the video library's, the timer pool's) enter
    // managed code only through these thunks. Mono registers such a thread
    // as a foreground thread the first time, and a process does not end
    // while a foreground thread lives: the pool's idle threads would keep
    // it from exiting. Each is made a background thread on its first call,
    // as .NET makes them.
    internal static class CallbackThread
    {
        [ThreadStatic] private static bool marked_;

        public static void Enter()
        {
            if (!marked_)
            {
                marked_ = true;
                Thread.CurrentThread.IsBackground = true;
            }
        }
    }

    internal sealed class StatusThunk
    {
        private readonly string name_;
        private readonly Action<int, int> host_;
        public readonly NativeStatusCallback Native;

        public StatusThunk(string name, Action<int, int> host)
        {
            name_ = name;
            host_ = host;
            Native = Invoke;
        }

        private void Invoke(int channel, int status)
        {
            CallbackThread.Enter();
            try
            {
                host_(channel, status);
            }
            catch (Exception exception)
            {
                CallbackExceptions.Report(name_, exception);
            }
            GC.KeepAlive(Native);
        }
    }

    internal sealed class TextThunk
    {
        private readonly string name_;
        private readonly Action<int, string> host_;
        public readonly NativeTextCallback Native;

        // The text is in the ANSI code page (CP_ACP; UTF-8 on Linux).
        public TextThunk(string name, Action<int, string> host)
        {
            name_ = name;
            host_ = host;
            Native = Invoke;
        }

        private void Invoke(int value, IntPtr text)
        {
            CallbackThread.Enter();
            try
            {
                host_(value, Marshal.PtrToStringAnsi(text));
            }
            catch (Exception exception)
            {
                CallbackExceptions.Report(name_, exception);
            }
            GC.KeepAlive(Native);
        }
    }

    internal sealed class AlarmThunk
    {
        private readonly AlarmCallback host_;
        public readonly NativeAlarmCallback Native;

        public AlarmThunk(AlarmCallback host)
        {
            host_ = host;
            Native = Invoke;
        }

        private void Invoke(IntPtr timeDate, IntPtr ipaddr, int channel, int alarmType,
                            IntPtr messageID, IntPtr messageText, IntPtr information)
        {
            CallbackThread.Enter();
            try
            {
                host_(Marshal.PtrToStringAnsi(timeDate), Marshal.PtrToStringAnsi(ipaddr), channel,
                      alarmType, Marshal.PtrToStringAnsi(messageID),
                      Marshal.PtrToStringAnsi(messageText), Marshal.PtrToStringAnsi(information));
            }
            catch (Exception exception)
            {
                CallbackExceptions.Report("AlarmListener.AlarmCallback", exception);
            }
            GC.KeepAlive(Native);
        }
    }
}
