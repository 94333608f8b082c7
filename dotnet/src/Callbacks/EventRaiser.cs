// Raises an instance's events: on the calling (library or timer) thread, or,
// once UseContext is set, posted to the SynchronizationContext that was
// current when the instance was made. Post, never Send: a busy user-interface
// thread then delays the events, never the library's threads. Handlers are
// read when they run, so one removed before a posted event runs is not
// called. Each handler runs apart: what one throws is reported (the
// instance's CallbackFailed, CallbackExceptions.Caught or the log) and the
// others still run.
using System;
using System.Threading;

namespace TarvelMediaControl
{
    internal sealed class EventRaiser
    {
        private readonly object sender_;
        private readonly Func<EventHandler<CallbackExceptionEventArgs>> failureHandlers_;
        private readonly SynchronizationContext context_ = SynchronizationContext.Current;
        private volatile bool useContext_;

        // failureHandlers: the instance's CallbackFailed, read when needed.
        public EventRaiser(object sender,
                           Func<EventHandler<CallbackExceptionEventArgs>> failureHandlers)
        {
            sender_ = sender;
            failureHandlers_ = failureHandlers;
        }

        public bool UseContext
        {
            get { return useContext_; }
        }

        // For the owner's UseSynchronizationContext: settable while its events
        // have not begun (stillOpen), and true only with a context to post to.
        public void SetUseContext(bool value, bool stillOpen, string when)
        {
            if (!stillOpen)
            {
                throw new InvalidOperationException("set " + when);
            }
            if (value && context_ == null)
            {
                throw new InvalidOperationException(
                    "no SynchronizationContext was current when the object was made");
            }
            useContext_ = value;
        }

        public void Raise<T>(Func<EventHandler<T>> handlers, T args, string delegateName,
                             string logMethod) where T : EventArgs
        {
            if (handlers() == null)
            {
                return;
            }
            if (!useContext_)
            {
                Invoke(handlers, args, delegateName, logMethod);
                return;
            }
            try
            {
                context_.Post(state => Invoke(handlers, args, delegateName, logMethod), null);
            }
            catch (Exception refused)
            {
                Failed(delegateName, logMethod, refused);
            }
        }

        private void Invoke<T>(Func<EventHandler<T>> handlers, T args, string delegateName,
                               string logMethod) where T : EventArgs
        {
            EventHandler<T> all = handlers();
            if (all == null)
            {
                return;
            }
            foreach (EventHandler<T> handler in all.GetInvocationList())
            {
                try
                {
                    handler(sender_, args);
                }
                catch (Exception exception)
                {
                    Failed(delegateName, logMethod, exception);
                }
            }
        }

        public void Failed(string delegateName, string logMethod, Exception exception)
        {
            CallbackExceptions.Report(sender_, failureHandlers_(), delegateName, logMethod,
                                      exception);
        }
    }
}
