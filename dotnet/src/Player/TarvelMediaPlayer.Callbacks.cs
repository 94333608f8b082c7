// How the native player's callbacks reach the host. The native player calls
// one static entry point per kind, the same for every control, with a
// GCHandle of the control as its context; the entry point finds the control,
// calls the delegate SetDelegate gave before the window was built, and
// raises the event. The handle keeps the control, and so its delegates and
// handlers, reachable until Dispose has returned, whether or not the host
// keeps references of its own. Nothing thrown here reaches native code.
using System;
using System.Runtime.InteropServices;
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    public partial class TarvelMediaPlayer
    {
        // The module's names of the callbacks, as its log writes them.
        private const string PlayStatusMethod = "OnPlayStatus";
        private const string DeviceStatusMethod = "OnDevStatus";
        private const string FrameMethod = "OnPlaybackRepeatCheck";
        private const string ErrorMethod = "OnError";

        // Alive as long as the assembly: a static delegate is never collected.
        private static readonly NativePlayerStatusCallback PlayStatusEntry = OnPlayStatus;
        private static readonly NativePlayerStatusCallback DeviceStatusEntry = OnDeviceStatus;
        private static readonly NativePlayerTextCallback FrameEntry = OnFrameRendered;
        private static readonly NativePlayerTextCallback ErrorEntry = OnErrorStatus;
        private static readonly IntPtr PlayStatusNative =
            Marshal.GetFunctionPointerForDelegate(PlayStatusEntry);
        private static readonly IntPtr DeviceStatusNative =
            Marshal.GetFunctionPointerForDelegate(DeviceStatusEntry);
        private static readonly IntPtr FrameNative = Marshal.GetFunctionPointerForDelegate(FrameEntry);
        private static readonly IntPtr ErrorNative = Marshal.GetFunctionPointerForDelegate(ErrorEntry);

        // As SetDelegate last gave them.
        private PlaybackStatus playStatus_;
        private PlaybackStatus deviceStatus_;
        private FrameRender playFrame_;
        private ErrorStatus errorStatus_;
        // As they were when the window was built; the entry points read these.
        private volatile PlaybackStatus sessionPlayStatus_;
        private volatile PlaybackStatus sessionDeviceStatus_;
        private volatile FrameRender sessionPlayFrame_;
        private volatile ErrorStatus sessionErrorStatus_;
        // The native player's context: this control, until it is released.
        private GCHandle self_;

        // Every entry point is handed over, whatever SetDelegate chose: the
        // events may be added at any time, also after the window is built.
        private void HandCallbacksToSession()
        {
            sessionPlayStatus_ = playStatus_;
            sessionDeviceStatus_ = deviceStatus_;
            sessionPlayFrame_ = playFrame_;
            sessionErrorStatus_ = errorStatus_;
            var callbacks = new MediaPlayerCallbacks {
                PlayStatus = PlayStatusNative,
                DeviceStatus = DeviceStatusNative,
                PlayFrame = FrameNative,
                ErrorStatus = ErrorNative,
            };
            self_ = GCHandle.Alloc(this);
            MediaPlayerNative.MediaPlayerSetDelegate(_Playback, ref callbacks,
                                                     GCHandle.ToIntPtr(self_));
        }

        private void LetCallbacksGo()
        {
            if (self_.IsAllocated)
            {
                self_.Free();
            }
        }

        // The control a native player's context names, or null when it is
        // gone. The thread is marked as a callback thread first.
        private static TarvelMediaPlayer Of(IntPtr context)
        {
            CallbackThread.Enter();
            return context == IntPtr.Zero ? null
                                          : GCHandle.FromIntPtr(context).Target as TarvelMediaPlayer;
        }

        private static void OnPlayStatus(IntPtr context, int channel, int status)
        {
            TarvelMediaPlayer control = Of(context);
            if (control == null)
            {
                return;
            }
            PlaybackStatus host = control.sessionPlayStatus_;
            if (host != null)
            {
                control.Guarded(() => host(channel, status), "TarvelMediaPlayer.PlaybackStatus",
                                PlayStatusMethod);
            }
            if (control.PlayStatusChanged != null)
            {
                control.events_.Raise(() => control.PlayStatusChanged,
                                      new PlayStatusEventArgs(channel, (PlayStatus)status),
                                      "TarvelMediaPlayer.PlayStatusChanged", PlayStatusMethod);
            }
        }

        private static void OnDeviceStatus(IntPtr context, int channel, int status)
        {
            TarvelMediaPlayer control = Of(context);
            if (control == null)
            {
                return;
            }
            PlaybackStatus host = control.sessionDeviceStatus_;
            if (host != null)
            {
                control.Guarded(() => host(channel, status), "TarvelMediaPlayer.PlaybackStatus",
                                DeviceStatusMethod);
            }
            if (control.DeviceStatusChanged != null)
            {
                control.events_.Raise(() => control.DeviceStatusChanged,
                                      new DeviceStatusEventArgs(channel, status),
                                      "TarvelMediaPlayer.DeviceStatusChanged", DeviceStatusMethod);
            }
        }

        private static void OnFrameRendered(IntPtr context, int timeZone, IntPtr text)
        {
            TarvelMediaPlayer control = Of(context);
            if (control == null)
            {
                return;
            }
            string frameTime = Marshal.PtrToStringUni(text);
            FrameRender host = control.sessionPlayFrame_;
            if (host != null)
            {
                control.Guarded(() => host(timeZone, frameTime), "TarvelMediaPlayer.FrameRender",
                                FrameMethod);
            }
            if (control.FrameTimeChanged == null)
            {
                return;
            }
            FrameTimeEventArgs args;
            try
            {
                args = new FrameTimeEventArgs(ToFrameTime(frameTime, timeZone), frameTime);
            }
            catch (Exception unreadable)
            {
                control.events_.Failed("TarvelMediaPlayer.FrameTimeChanged", FrameMethod,
                                       unreadable);
                return;
            }
            control.events_.Raise(() => control.FrameTimeChanged, args,
                                  "TarvelMediaPlayer.FrameTimeChanged", FrameMethod);
        }

        private static void OnErrorStatus(IntPtr context, int status, IntPtr text)
        {
            TarvelMediaPlayer control = Of(context);
            if (control == null)
            {
                return;
            }
            string description = Marshal.PtrToStringUni(text);
            ErrorStatus host = control.sessionErrorStatus_;
            if (host != null)
            {
                control.Guarded(() => host(status, description), "TarvelMediaPlayer.ErrorStatus",
                                ErrorMethod);
            }
            if (control.ErrorOccurred != null)
            {
                control.events_.Raise(() => control.ErrorOccurred,
                                      new MediaErrorEventArgs(status, description),
                                      "TarvelMediaPlayer.ErrorOccurred", ErrorMethod);
            }
        }

        // Calls a SetDelegate callback; what it throws is reported.
        private void Guarded(Action call, string delegateName, string method)
        {
            try
            {
                call();
            }
            catch (Exception exception)
            {
                events_.Failed(delegateName, method, exception);
            }
        }

        // The library's text on the device's clock, with the device's offset
        // from UTC in minutes.
        private static DateTimeOffset ToFrameTime(string text, int timeZone)
        {
            DateTime time;
            if (!DeviceTime.TryParse(text, out time))
            {
                throw new FormatException("the frame time '" + text + "' is not " +
                                          DeviceTime.Format);
            }
            return new DateTimeOffset(time, TimeSpan.FromMinutes(timeZone));
        }
    }
}
