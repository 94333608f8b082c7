// TarvelMediaControl.TarvelMediaPlayer: the control a WPF host places in
// its layout to show one video stream of one device, live or from the
// archive. It is the one HwndHost over the module's player (the flat
// interface, MediaPlayerNative): the native player makes the child window,
// plays into it and does the mouse-wheel zoom in its own hook of that
// window.
//
// Threads
//   The user-interface thread constructs the control, places it (WPF calls
//   BuildWindowCore), disposes it, and normally calls the commands. The
//   callbacks never come on that thread: play status, device status and
//   errors on the video library's threads, the frame time once a second on
//   a timer pool thread. A callback must not block waiting for the
//   user-interface thread (use Dispatcher.BeginInvoke, not Invoke): that
//   thread may be disposing the control and waiting for a running frame-time
//   callback. Inside the frame-time callback the host may dispose the
//   control; the window then goes when the user-interface thread next takes
//   its messages.
//
// Callbacks
//   SetDelegate belongs before the window is built: the delegates given to
//   it when BuildWindowCore runs are the ones the player calls. The native
//   player calls one static entry point per kind, the same for every
//   control, with a GCHandle of the control as its context; the entry point
//   finds the control and its delegate from it. The handle keeps the control,
//   and so its delegates, reachable until Dispose has returned, whether or
//   not the host keeps its own references. An exception thrown by a host
//   delegate is caught and reported through CallbackExceptions.Caught; it
//   never reaches native code.
//
// Lifetime
//   Dispose() destroys the window (DestroyWindowCore), closes the session
//   and releases the native player; after it every operation returns its
//   default (nothing, false, -1). A control never disposed keeps its native
//   player, window and callbacks until the process ends.
using System;
using System.Runtime.InteropServices;
using System.Windows.Interop;
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    public class TarvelMediaPlayer : HwndHost
    {
        // Play status or device status of a channel.
        public delegate void PlaybackStatus(int channel, int status);
        // A library error: its code and description (may be null).
        public delegate void ErrorStatus(int status, string fileName);
        // The current frame: a time-zone value in minutes and the frame time.
        public delegate void FrameRender(int timeZone, string frameRendered);

        // The native entry points SetDelegate chose (the static ones below,
        // shared by every control); read when the window is built.
        public IntPtr _PlayStatusPointer;
        public IntPtr _DeviceStatusPointer;
        public IntPtr _ErrorStatusPointer;
        public IntPtr _FrameRenderedPointer;

        // One entry point per kind for every control, alive as long as the
        // assembly: a static delegate is never collected.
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

        // The native player; 0 once released.
        private uint _Playback;
        private IntPtr player;
        // As SetDelegate last gave them.
        private PlaybackStatus playStatus_;
        private PlaybackStatus deviceStatus_;
        private FrameRender playFrame_;
        private ErrorStatus errorStatus_;
        // As handed to the native player when the window was built; the
        // static entry points read these.
        private volatile PlaybackStatus sessionPlayStatus_;
        private volatile PlaybackStatus sessionDeviceStatus_;
        private volatile FrameRender sessionPlayFrame_;
        private volatile ErrorStatus sessionErrorStatus_;
        // The native player's context: this control, until it is released.
        private GCHandle self_;

        public TarvelMediaPlayer(int deviceType, string deviceIP, int devicePort, string userName,
                                 string password, int lchannel, string targetDate, bool isLivePlay,
                                 bool enableAudio)
        {
            int result = MediaPlayerNative.MediaPlayerCreate(
                deviceType, deviceIP, devicePort, userName, password, lchannel,
                isLivePlay ? null : targetDate, isLivePlay ? 1 : 0, enableAudio ? 1 : 0,
                out _Playback);
            if (result == MediaPlayerNative.TextTooLong)
            {
                throw new ArgumentException(MediaPlayerNative.ResultText(result));
            }
            if (result != MediaPlayerNative.Ok)
            {
                throw new InvalidOperationException("the native player could not be made: " +
                                                    MediaPlayerNative.ResultText(result));
            }
        }

        // Chooses the four callbacks, in this order; a null delegate throws
        // ArgumentNullException and the fields before it keep their new
        // values.
        public void SetDelegate(PlaybackStatus playStatus, PlaybackStatus deviceStatus,
                                FrameRender playFrame, ErrorStatus errorStatus)
        {
            playStatus_ = Required(playStatus, "playStatus");
            _PlayStatusPointer = PlayStatusNative;
            deviceStatus_ = Required(deviceStatus, "deviceStatus");
            _DeviceStatusPointer = DeviceStatusNative;
            playFrame_ = Required(playFrame, "playFrame");
            _FrameRenderedPointer = FrameNative;
            errorStatus_ = Required(errorStatus, "errorStatus");
            _ErrorStatusPointer = ErrorNative;
        }

        public bool IsNVRConnected()
        {
            int connected;
            return MediaPlayerNative.MediaPlayerIsNVRConnected(_Playback, out connected) ==
                       MediaPlayerNative.Ok &&
                   connected != 0;
        }

        public void SetDisplaySize(int width, int height)
        {
            MediaPlayerNative.MediaPlayerSetDisplaySize(_Playback, width, height);
        }

        public void PlayArchive(int lchannel, string targetDate)
        {
            MediaPlayerNative.MediaPlayerPlayArchive(_Playback, lchannel, targetDate);
        }

        // Pause and resume, in turn.
        public void Play()
        {
            MediaPlayerNative.MediaPlayerPlay(_Playback);
        }

        public void FastForward(int lspeed)
        {
            MediaPlayerNative.MediaPlayerFastForward(_Playback, lspeed);
        }

        public void Rewind(int lspeed)
        {
            MediaPlayerNative.MediaPlayerRewind(_Playback, lspeed);
        }

        public void NextFrame()
        {
            MediaPlayerNative.MediaPlayerNextFrame(_Playback);
        }

        public void PreviousFrame()
        {
            MediaPlayerNative.MediaPlayerPreviousFrame(_Playback);
        }

        public void Seek(string targetDate)
        {
            MediaPlayerNative.MediaPlayerSeek(_Playback, targetDate);
        }

        // 2 while playing; -1 before the first status and after Dispose.
        public int GetPlayStatus()
        {
            int status;
            return ValueOr(MediaPlayerNative.MediaPlayerGetPlayStatus(_Playback, out status), status);
        }

        public int SetAudioSendVolume(bool mute, int value)
        {
            int result;
            return ValueOr(MediaPlayerNative.MediaPlayerSetAudioSendVolume(
                               _Playback, mute ? 1 : 0, value, out result),
                           result);
        }

        public int SetAudioRcvVolume(bool mute, int value)
        {
            int result;
            return ValueOr(MediaPlayerNative.MediaPlayerSetAudioRcvVolume(
                               _Playback, mute ? 1 : 0, value, out result),
                           result);
        }

        // Saves the current frame as JPEG (isJpegFormat) or BMP.
        public void SnapShot(bool isJpegFormat, string fileName)
        {
            int libraryResult;
            MediaPlayerNative.MediaPlayerSnapShot(_Playback, isJpegFormat ? 1 : 0, fileName,
                                                  out libraryResult);
        }

        // Whether the device answers, through a session of its own. Any
        // thread; no control needed.
        public static bool TestDevice(int deviceType, string deviceIP, int devicePort,
                                      string userName, string passWord)
        {
            int connected;
            return MediaPlayerNative.MediaPlayerTestDevice(deviceType, deviceIP, devicePort,
                                                           userName, passWord, out connected) ==
                       MediaPlayerNative.Ok &&
                   connected != 0;
        }

        // Creates the video window as a child of hwndParent, starts playback
        // and the once-a-second frame time. The handle is null when no window
        // was built (the native side logs why).
        protected override HandleRef BuildWindowCore(HandleRef hwndParent)
        {
            if (!self_.IsAllocated && _Playback != 0)
            {
                sessionPlayStatus_ = playStatus_;
                sessionDeviceStatus_ = deviceStatus_;
                sessionPlayFrame_ = playFrame_;
                sessionErrorStatus_ = errorStatus_;
                var callbacks = new MediaPlayerCallbacks {
                    PlayStatus = _PlayStatusPointer,
                    DeviceStatus = _DeviceStatusPointer,
                    PlayFrame = _FrameRenderedPointer,
                    ErrorStatus = _ErrorStatusPointer,
                };
                self_ = GCHandle.Alloc(this);
                MediaPlayerNative.MediaPlayerSetDelegate(_Playback, ref callbacks,
                                                         GCHandle.ToIntPtr(self_));
            }
            MediaPlayerNative.MediaPlayerBuildWindow(_Playback, hwndParent.Handle, out player);
            return new HandleRef(this, player);
        }

        // Stops the timers, closes the session, releases the texts and
        // destroys the window when hwnd is the control's own.
        protected override void DestroyWindowCore(HandleRef hwnd)
        {
            MediaPlayerNative.MediaPlayerDestroyWindow(_Playback, hwnd.Handle);
            if (hwnd.Handle == player)
            {
                player = IntPtr.Zero;
            }
        }

        // Every message is left unhandled: the native player's own hook of
        // the window, which sees the message next, does the wheel zoom.
        protected override IntPtr WndProc(IntPtr hwnd, int msg, IntPtr wParam, IntPtr lParam,
                                          ref bool handled)
        {
            handled = false;
            return IntPtr.Zero;
        }

        // disposing: the base destroys the window (DestroyWindowCore); then
        // the native player is released, after which none of its callbacks
        // starts, and the control's handle is let go. From the finalizer
        // nothing is released: the native player belongs to the
        // user-interface thread.
        protected override void Dispose(bool disposing)
        {
            base.Dispose(disposing);
            if (!disposing || _Playback == 0)
            {
                return;
            }
            uint released = _Playback;
            _Playback = 0;
            MediaPlayerNative.MediaPlayerRelease(released);
            player = IntPtr.Zero;
            if (self_.IsAllocated)
            {
                self_.Free();
            }
        }

        private static T Required<T>(T value, string parameter) where T : class
        {
            if (value == null)
            {
                throw new ArgumentNullException(parameter);
            }
            return value;
        }

        // The value the native call gave, or -1 (the control's value without
        // a session) when it refused.
        private static int ValueOr(int result, int value)
        {
            return result == MediaPlayerNative.Ok ? value : -1;
        }

        // The control a native player's context names, or null when it is
        // gone. The thread is marked as a callback thread first.
        private static TarvelMediaPlayer Of(IntPtr context)
        {
            CallbackThread.Enter();
            return context == IntPtr.Zero ? null
                                          : GCHandle.FromIntPtr(context).Target as TarvelMediaPlayer;
        }

        // Calls the delegate pick chooses of the control context names, when
        // there is one; what it throws is reported as callback's.
        private static void Deliver<T>(IntPtr context, Func<TarvelMediaPlayer, T> pick,
                                       string callback, Action<T> call) where T : class
        {
            TarvelMediaPlayer control = Of(context);
            T host = control == null ? null : pick(control);
            if (host == null)
            {
                return;
            }
            try
            {
                call(host);
            }
            catch (Exception exception)
            {
                CallbackExceptions.Report(callback, exception);
            }
        }

        private static void OnPlayStatus(IntPtr context, int channel, int status)
        {
            Deliver(context, control => control.sessionPlayStatus_,
                    "TarvelMediaPlayer.PlaybackStatus", host => host(channel, status));
        }

        private static void OnDeviceStatus(IntPtr context, int channel, int status)
        {
            Deliver(context, control => control.sessionDeviceStatus_,
                    "TarvelMediaPlayer.PlaybackStatus", host => host(channel, status));
        }

        private static void OnFrameRendered(IntPtr context, int timeZone, IntPtr text)
        {
            Deliver(context, control => control.sessionPlayFrame_, "TarvelMediaPlayer.FrameRender",
                    host => host(timeZone, Marshal.PtrToStringUni(text)));
        }

        private static void OnErrorStatus(IntPtr context, int status, IntPtr text)
        {
            Deliver(context, control => control.sessionErrorStatus_,
                    "TarvelMediaPlayer.ErrorStatus",
                    host => host(status, Marshal.PtrToStringUni(text)));
        }
    }
}
