// The module's daily log, for what the assembly itself must not lose: an
// exception that a host's callback threw and no handler took. Written as the
// module writes its own ("Exception occur: <text>" under the callback's
// method name), one entry per exception, on one line.
using System;
using TarvelMediaControl.Interop;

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

        // The module drops an entry it cannot write, as it drops its own; so
        // does this, whatever fails, for it runs where nothing may throw.
        private static void Write(string message, string method)
        {
            try
            {
                MediaPlayerNative.MediaPlayerWriteLog(message, method);
            }
            catch (Exception)
            {
            }
        }
    }
}
