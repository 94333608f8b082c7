// The module's threads (the video library's, the alarm library's, the timer
// pool's) enter managed code only through the assembly's static entry
// points. Mono registers such a thread as a foreground thread the first
// time, and a process does not end while a foreground thread lives: the
// pool's idle threads would keep it from exiting. Each is made a background
// thread on its first call, as .NET makes them.
using System;
using System.Threading;

namespace TarvelMediaControl
{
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
}
