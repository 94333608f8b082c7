// TarvelMediaControl.TarvelMediaPlayer: the control a WPF host places in
// its layout to show one video stream of one device, live or from the
// archive. It is a thin HwndHost over the module's player (the flat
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
//   control.
//
// Callbacks
//   SetDelegate belongs before the window is built: the four entry points in
//   the public fields when BuildWindowCore runs are the ones the player
//   calls. The control keeps the delegates behind them reachable from then
//   until Dispose has returned, whether or not the host keeps its own
//   references, so a garbage collection never takes a delegate the module
//   may still call. An exception thrown by a host delegate is caught and
//   reported through CallbackExceptions.Caught; it never reaches native code.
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

        // The native entry points made by SetDelegate; read when the window
        // is built.
        public IntPtr _PlayStatusPointer;
        public IntPtr _DeviceStatusPointer;
        public IntPtr _ErrorStatusPointer;
        public IntPtr _FrameRenderedPointer;

        // The native player; 0 once released.
        private uint _Playback;
        private IntPtr player;
        // As SetDelegate last made them.
        private object[] delegates_ = new object[4];
        // The ones handed to the native player, rooted until it is released.
        private GCHandle[] sessionRoots_;

        public TarvelMediaPlayer(int deviceType, string deviceIP, int devicePort, string userName,
                                 string password, int lchannel, string targetDate, bool isLivePlay,
                                 bool enableAudio)
        {
            _Playback = MediaPlayerNative.MediaPlayerCreate(
                deviceType, deviceIP, devicePort, userName, password, lchannel,
                isLivePlay ? null : targetDate, isLivePlay ? 1 : 0, enableAudio ? 1 : 0);
            if (_Playback == 0)
            {
                throw new InvalidOperationException("the native player could not be made");
            }
        }

        // Makes native entry points of the four callbacks, in this order; a
        // null delegate throws ArgumentNullException and the fields before it
        // keep their new values.
        public void SetDelegate(PlaybackStatus playStatus, PlaybackStatus deviceStatus,
                                FrameRender playFrame, ErrorStatus errorStatus)
        {
            _PlayStatusPointer = EntryPoint(0, Status("PlaybackStatus", playStatus, "playStatus"));
            _DeviceStatusPointer =
                EntryPoint(1, Status("PlaybackStatus", deviceStatus, "deviceStatus"));
            if (playFrame == null)
            {
                throw new ArgumentNullException("playFrame");
            }
            _FrameRenderedPointer = EntryPoint(
                2, new TextThunk("TarvelMediaPlayer.FrameRender",
                                 (zone, text) => playFrame(zone, text), true));
            if (errorStatus == null)
            {
                throw new ArgumentNullException("errorStatus");
            }
            _ErrorStatusPointer = EntryPoint(
                3, new TextThunk("TarvelMediaPlayer.ErrorStatus",
                                 (status, text) => errorStatus(status, text), true));
        }

        public bool IsNVRConnected()
        {
            return MediaPlayerNative.MediaPlayerIsNVRConnected(_Playback) != 0;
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
            return MediaPlayerNative.MediaPlayerGetPlayStatus(_Playback);
        }

        public int SetAudioSendVolume(bool mute, int value)
        {
            return MediaPlayerNative.MediaPlayerSetAudioSendVolume(_Playback, mute ? 1 : 0, value);
        }

        public int SetAudioRcvVolume(bool mute, int value)
        {
            return MediaPlayerNative.MediaPlayerSetAudioRcvVolume(_Playback, mute ? 1 : 0, value);
        }

        // Saves the current frame as JPEG (isJpegFormat) or BMP.
        public void SnapShot(bool isJpegFormat, string fileName)
        {
            MediaPlayerNative.MediaPlayerSnapShot(_Playback, isJpegFormat ? 1 : 0, fileName);
        }

        // Whether the device answers, through a session of its own. Any
        // thread; no control needed.
        public static bool TestDevice(int deviceType, string deviceIP, int devicePort,
                                      string userName, string passWord)
        {
            return MediaPlayerNative.MediaPlayerTestDevice(deviceType, deviceIP, devicePort,
                                                           userName, passWord) != 0;
        }

        // Creates the video window as a child of hwndParent, starts playback
        // and the once-a-second frame time. The handle is null when no window
        // was built (the native side logs why).
        protected override HandleRef BuildWindowCore(HandleRef hwndParent)
        {
            if (sessionRoots_ == null)
            {
                MediaPlayerNative.MediaPlayerSetDelegate(_Playback, _PlayStatusPointer,
                                                         _DeviceStatusPointer,
                                                         _FrameRenderedPointer, _ErrorStatusPointer);
                sessionRoots_ = Root(delegates_);
            }
            player = MediaPlayerNative.MediaPlayerBuildWindow(_Playback, hwndParent.Handle);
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
        // runs, and the callbacks are let go. From the finalizer nothing is
        // released: the native player belongs to the user-interface thread.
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
            if (sessionRoots_ != null)
            {
                foreach (GCHandle root in sessionRoots_)
                {
                    if (root.IsAllocated)
                    {
                        root.Free();
                    }
                }
                sessionRoots_ = null;
            }
        }

        private static StatusThunk Status(string name, PlaybackStatus host, string parameter)
        {
            if (host == null)
            {
                throw new ArgumentNullException(parameter);
            }
            return new StatusThunk("TarvelMediaPlayer." + name,
                                   (channel, status) => host(channel, status));
        }

        private IntPtr EntryPoint(int slot, StatusThunk thunk)
        {
            delegates_[slot] = thunk.Native;
            return Marshal.GetFunctionPointerForDelegate(thunk.Native);
        }

        private IntPtr EntryPoint(int slot, TextThunk thunk)
        {
            delegates_[slot] = thunk.Native;
            return Marshal.GetFunctionPointerForDelegate(thunk.Native);
        }

        private static GCHandle[] Root(object[] delegates)
        {
            var roots = new GCHandle[delegates.Length];
            for (int i = 0; i < delegates.Length; ++i)
            {
                if (delegates[i] != null)
                {
                    roots[i] = GCHandle.Alloc(delegates[i]);
                }
            }
            return roots;
        }
    }
}
