// The native entry points this assembly makes from a host's delegates: each
// thunk converts the native arguments, calls the host's delegate, and keeps
// any exception it throws from reaching native code (CallbackExceptions).
// A thunk keeps its own native delegate reachable until it returns, so a
// player disposed (and its thunks let go) from inside its own callback
// still returns through a live entry point.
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
        private readonly bool utf16_;
        public readonly NativeTextCallback Native;

        // utf16: the text is UTF-16 (the player's callbacks); otherwise in
        // the ANSI code page (export and alarms).
        public TextThunk(string name, Action<int, string> host, bool utf16)
        {
            name_ = name;
            host_ = host;
            utf16_ = utf16;
            Native = Invoke;
        }

        private void Invoke(int value, IntPtr text)
        {
            CallbackThread.Enter();
            try
            {
                host_(value, utf16_ ? Marshal.PtrToStringUni(text) : Marshal.PtrToStringAnsi(text));
            }
            catch (Exception exception)
            {
                CallbackExceptions.Report(name_, exception);
            }
            GC.KeepAlive(Native);
        }
    }
}
