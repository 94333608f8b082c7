// Where an exception thrown by a host's callback or event handler goes. They
// run on native threads under native frames; an exception leaving one would
// end the process. Every entry point this assembly hands to the module
// catches what the host's code throws and reports it here; the native call
// then returns normally.
using System;
using System.Diagnostics;

namespace TarvelMediaControl
{
    /// <summary>An exception that a host's callback or event handler threw, and which callback
    /// it was.</summary>
    public sealed class CallbackExceptionEventArgs : EventArgs
    {
        /// <summary>Makes the arguments for one caught exception.</summary>
        /// <param name="callback">The callback that threw.</param>
        /// <param name="exception">What it threw.</param>
        public CallbackExceptionEventArgs(string callback, Exception exception)
        {
            Callback = callback;
            Exception = exception;
        }

        /// <summary>
        /// The callback that threw. Raised by an instance's own <c>CallbackFailed</c>, it is the
        /// module's name for the callback, the method name its daily log writes: "OnPlayStatus",
        /// "OnDevStatus", "OnError", "OnPlaybackRepeatCheck" (the frame time) for a player,
        /// "OnAlarmRcv" and "AlarmRcvOnError" for alarms. Raised by
        /// <see cref="CallbackExceptions.Caught"/>, it is the delegate's name, such as
        /// "TarvelMediaPlayer.FrameRender" or "MediaExport.MP4DownloadStatusCallback".
        /// </summary>
        public string Callback { get; private set; }

        /// <summary>What the callback threw.</summary>
        public Exception Exception { get; private set; }
    }

    /// <summary>
    /// The process-wide report of exceptions thrown by host callbacks and event handlers that no
    /// instance's own <c>CallbackFailed</c> event took.
    /// </summary>
    public static class CallbackExceptions
    {
        /// <summary>
        /// Raised on the thread of the callback that threw (a library or timer thread, never the
        /// user-interface thread, unless the instance posts its events there), with the instance
        /// as sender (null for the static classes). With no handler attached here or on the
        /// instance, the exception is written once to the module's daily log ("Exception occur:
        /// ..." under the callback's method name) and to <see cref="Trace"/>. A handler must
        /// return promptly; what it throws goes to the log as well.
        /// </summary>
        public static event EventHandler<CallbackExceptionEventArgs> Caught;

        // Calls a host's callback (a delegate, a progress) that has no event of
        // its own to report to; nothing is called when callback is null.
        internal static void Guard(object callback, Action call, string delegateName,
                                   string logMethod)
        {
            if (callback == null)
            {
                return;
            }
            try
            {
                call();
            }
            catch (Exception exception)
            {
                Report(null, null, delegateName, logMethod, exception);
            }
        }

        // To the instance's own handlers when it has any (with the module's
        // name of the callback), else to Caught (with the delegate's name),
        // else to the log under logMethod.
        internal static void Report(object sender,
                                    EventHandler<CallbackExceptionEventArgs> instanceHandlers,
                                    string delegateName, string logMethod, Exception exception)
        {
            try
            {
                if (instanceHandlers != null)
                {
                    instanceHandlers(sender, new CallbackExceptionEventArgs(logMethod, exception));
                    return;
                }
                EventHandler<CallbackExceptionEventArgs> handlers = Caught;
                if (handlers != null)
                {
                    handlers(sender, new CallbackExceptionEventArgs(delegateName, exception));
                    return;
                }
            }
            catch (Exception fromHandler)
            {
                Unheard(logMethod, delegateName, fromHandler);
                return;
            }
            Unheard(logMethod, delegateName, exception);
        }

        private static void Unheard(string logMethod, string delegateName, Exception exception)
        {
            Trace.TraceError("MediaControl: the host's {0} callback threw {1}", delegateName,
                             exception);
            DailyLog.WriteException(exception, logMethod);
        }
    }
}
