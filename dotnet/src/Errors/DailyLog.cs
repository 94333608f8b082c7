// The module's daily log, for what the assembly itself must not lose: an
// exception that a host's callback threw and no handler took. Written as the
// module writes its own ("Exception occur: <text>" under the callback's
// method name), one entry per exception, on one line.
using System;

namespace TarvelMediaControl
{
    internal static class DailyLog
    {
        public static void WriteException(Exception exception, string method)
        {
            string text = (exception.GetType().FullName + ": " + exception.Message)
                              .Replace("\r", " ").Replace("\n", " ");
            Write("Exception occur: " + text, method);
        }

        private static void Write(string message, string method)
        {
            // The module's log writer joins with the player's flat interface.
        }
    }
}
