// Where an exception thrown by a host's callback goes. The callbacks run
// on native threads under native frames; an exception leaving one would end
// the process. Every callback this assembly hands to the module is wrapped
// in a thunk that catches whatever the host's delegate throws and reports
// it here instead; the native call then returns normally.
using System;
using System.Diagnostics;

namespace TarvelMediaControl
{
    public sealed class CallbackExceptionEventArgs : EventArgs
    {
        public CallbackExceptionEventArgs(string callback, Exception exception)
        {
            Callback = callback;
            Exception = exception;
        }

        // The callback that threw, e.g. "TarvelMediaPlayer.FrameRender".
        public string Callback { get; private set; }
        public Exception Exception { get; private set; }
    }

    public static class CallbackExceptions
    {
        // Raised on the thread of the callback that threw (a native thread,
        // never the user-interface thread). With no handler attached, the
        // exception is written to System.Diagnostics.Trace. A handler must
        // return promptly; what it throws goes to Trace as well.
        public static event EventHandler<CallbackExceptionEventArgs> Caught;

        internal static void Report(string callback, Exception exception)
        {
            EventHandler<CallbackExceptionEventArgs> handlers = Caught;
            if (handlers == null)
            {
                Trace.TraceError("MediaControl: the host's {0} callback threw {1}", callback,
                                 exception);
                return;
            }
            try
            {
                handlers(null, new CallbackExceptionEventArgs(callback, exception));
            }
            catch (Exception fromHandler)
            {
                Trace.TraceError(
                    "MediaControl: a CallbackExceptions.Caught handler threw {0} " +
                    "while reporting the {1} callback's {2}", fromHandler, callback, exception);
            }
        }
    }
}
