// The one HwndHost over the module's player (the flat interface,
// MediaPlayerNative): the native player makes the child window, plays into
// it and does the mouse-wheel zoom in its own hook of that window. The
// native callbacks and how they reach the host are in
// TarvelMediaPlayer.Callbacks.cs.
using System;
using System.Runtime.InteropServices;
using System.Threading;
using System.Windows.Interop;
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    /// <summary>
    /// The control a WPF host places in its layout to show one video stream of one device, live
    /// or from the archive, and to steer it: play and pause, fast forward, rewind, frame steps,
    /// seek, snapshots, audio, and a digital zoom with the mouse wheel.
    /// </summary>
    /// <remarks>
    /// <para><b>Threads.</b> The user-interface thread constructs the control, places it (WPF then
    /// calls <see cref="BuildWindowCore"/>), disposes it, and normally calls the commands. The
    /// events and the <see cref="SetDelegate"/> callbacks never come on that thread: play status,
    /// device status and errors come on the video library's threads, the frame time once a second
    /// on a timer pool thread, unless <see cref="UseSynchronizationContext"/> posts the events to
    /// the user-interface thread. Code running there must not block waiting for the
    /// user-interface thread (use <c>Dispatcher.BeginInvoke</c>, never <c>Invoke</c>): that thread
    /// may be disposing the control and waiting for a running frame-time callback. Inside the
    /// frame-time callback or event the host may dispose the control.</para>
    /// <para><b>Events and callbacks.</b> The events may be added and removed at any time, before
    /// or after the window is built. <see cref="SetDelegate"/> keeps its own rule: the delegates
    /// given before the window is built are the ones called. A handler or callback that throws is
    /// reported through <see cref="CallbackFailed"/>; it never reaches the library's thread.</para>
    /// <para><b>Results.</b> The members the control has always had keep their results: the
    /// commands return nothing, and after <c>Dispose()</c> they do nothing and
    /// return their defaults (false, -1). The newer members (<see cref="SaveSnapshot"/>,
    /// <see cref="Status"/>, the <see cref="DateTime"/> overloads) throw
    /// <see cref="ObjectDisposedException"/> after <c>Dispose</c>, and
    /// <see cref="SaveSnapshot"/> throws for a failure.</para>
    /// <para><b>Texts.</b> The device's fields take at most 29 bytes each (address, user name,
    /// password) and a snapshot path at most 255, in the system's ANSI code page (UTF-8 under Mono
    /// on Linux), without a NUL. A control that is never disposed keeps its native player, window
    /// and callbacks until the process ends.</para>
    /// </remarks>
    public partial class TarvelMediaPlayer : HwndHost
    {
        /// <summary>Play status or device status of a channel, for <see cref="SetDelegate"/>.</summary>
        /// <param name="channel">The channel (0 for the device as a whole).</param>
        /// <param name="status">The status value (2: playing).</param>
        public delegate void PlaybackStatus(int channel, int status);

        /// <summary>A video library error, for <see cref="SetDelegate"/>.</summary>
        /// <param name="status">The library's error code.</param>
        /// <param name="fileName">The library's description; may be null.</param>
        public delegate void ErrorStatus(int status, string fileName);

        /// <summary>The frame time, once a second while playing, for
        /// <see cref="SetDelegate"/>.</summary>
        /// <param name="timeZone">The device's offset from UTC in minutes.</param>
        /// <param name="frameRendered">The frame's time, "yyyy-MM-dd HH:mm:ss" on the device's
        /// clock.</param>
        public delegate void FrameRender(int timeZone, string frameRendered);

        /// <summary>The native entry point <see cref="SetDelegate"/> chose for the play status
        /// (the same for every control); zero before it. Read when the window is built.</summary>
        public IntPtr _PlayStatusPointer;

        /// <summary>The native entry point <see cref="SetDelegate"/> chose for the device
        /// status; zero before it.</summary>
        public IntPtr _DeviceStatusPointer;

        /// <summary>The native entry point <see cref="SetDelegate"/> chose for errors; zero before
        /// it.</summary>
        public IntPtr _ErrorStatusPointer;

        /// <summary>The native entry point <see cref="SetDelegate"/> chose for the frame time;
        /// zero before it.</summary>
        public IntPtr _FrameRenderedPointer;

        // The native player; 0 once released.
        private uint _Playback;
        private IntPtr player;
        private readonly EventRaiser events_;
        // Set once the window has been asked for: from then on the
        // callbacks' targets are fixed.
        private bool built_;
        private volatile bool disposed_;

        /// <summary>
        /// Makes the control for one channel of one device: registers the window class, copies
        /// the texts and gives the device's data to a new session. No window exists until WPF asks
        /// for it. The <see cref="SynchronizationContext"/> current now is the one
        /// <see cref="UseSynchronizationContext"/> posts to.
        /// </summary>
        /// <param name="deviceType">The device type code.</param>
        /// <param name="deviceIP">The device's address (at most 29 bytes).</param>
        /// <param name="devicePort">The device's port.</param>
        /// <param name="userName">The login name (at most 29 bytes).</param>
        /// <param name="password">The login password (at most 29 bytes).</param>
        /// <param name="lchannel">The channel to play once the window is built.</param>
        /// <param name="targetDate">The archive start time ("yyyy-MM-dd HH:mm:ss" on the device's
        /// clock); read only when <paramref name="isLivePlay"/> is false.</param>
        /// <param name="isLivePlay">True for live view, false for archive playback.</param>
        /// <param name="enableAudio">Whether the stream's audio is asked for.</param>
        /// <exception cref="ArgumentException">A text is longer than its field.</exception>
        /// <exception cref="InvalidOperationException">The module could not make the
        /// player.</exception>
        public TarvelMediaPlayer(int deviceType, string deviceIP, int devicePort, string userName,
                                 string password, int lchannel, string targetDate, bool isLivePlay,
                                 bool enableAudio)
        {
            events_ = new EventRaiser(this, () => CallbackFailed);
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

        /// <summary>Makes the control for archive playback of one channel from a time; otherwise
        /// as the constructor with a time text.</summary>
        /// <param name="deviceType">The device type code.</param>
        /// <param name="deviceIP">The device's address (at most 29 bytes).</param>
        /// <param name="devicePort">The device's port.</param>
        /// <param name="userName">The login name (at most 29 bytes).</param>
        /// <param name="password">The login password (at most 29 bytes).</param>
        /// <param name="lchannel">The channel to play once the window is built.</param>
        /// <param name="archiveStart">Where the archive playback starts, on the device's clock
        /// (its <see cref="DateTime.Kind"/> is not looked at; fractions of a second are
        /// dropped).</param>
        /// <param name="enableAudio">Whether the stream's audio is asked for.</param>
        /// <exception cref="ArgumentException">A text is longer than its field.</exception>
        /// <exception cref="InvalidOperationException">The module could not make the
        /// player.</exception>
        public TarvelMediaPlayer(int deviceType, string deviceIP, int devicePort, string userName,
                                 string password, int lchannel, DateTime archiveStart,
                                 bool enableAudio)
            : this(deviceType, deviceIP, devicePort, userName, password, lchannel,
                   DeviceTime.Text(archiveStart), false, enableAudio)
        {
        }

        /// <summary>
        /// A channel's play status changed (a stream opened, paused, resumed, stopped or reached
        /// the edge of a recording). Raised on the video library's thread, or posted to the
        /// captured context when <see cref="UseSynchronizationContext"/> is set.
        /// </summary>
        public event EventHandler<PlayStatusEventArgs> PlayStatusChanged;

        /// <summary>
        /// The device's connection status changed. Raised on the video library's thread, or posted
        /// to the captured context when <see cref="UseSynchronizationContext"/> is set.
        /// </summary>
        public event EventHandler<DeviceStatusEventArgs> DeviceStatusChanged;

        /// <summary>
        /// The time of the frame on show, once a second while the stream plays (not while it is
        /// paused). Raised on a timer pool thread, or posted to the captured context when
        /// <see cref="UseSynchronizationContext"/> is set.
        /// </summary>
        public event EventHandler<FrameTimeEventArgs> FrameTimeChanged;

        /// <summary>
        /// The video library reported an error (a login refused, a channel or time it does not
        /// have): its code and description. Raised on the video library's thread, or posted to the
        /// captured context when <see cref="UseSynchronizationContext"/> is set.
        /// </summary>
        public event EventHandler<MediaErrorEventArgs> ErrorOccurred;

        /// <summary>
        /// A <see cref="SetDelegate"/> callback or an event handler threw, or a frame time could
        /// not be read; the control is the sender, and
        /// <see cref="CallbackExceptionEventArgs.Callback"/> names the callback as the module's
        /// log does: "OnPlayStatus", "OnDevStatus", "OnPlaybackRepeatCheck" (the frame time) or
        /// "OnError". Raised on the thread it
        /// happened on. With no handler here or on <see cref="CallbackExceptions.Caught"/>, the
        /// exception is written once to the module's daily log ("Exception occur: ..." under that
        /// name). The library's thread always returns normally.
        /// </summary>
        public event EventHandler<CallbackExceptionEventArgs> CallbackFailed;

        /// <summary>
        /// Whether the events are posted (never sent) to the <see cref="SynchronizationContext"/>
        /// that was current when the control was made (under WPF, the dispatcher of the
        /// user-interface thread), so that handlers may touch the user interface; false (the
        /// default) raises them on the library's and the timer pool's threads. A busy
        /// user-interface thread delays the posted events, never the library. The
        /// <see cref="SetDelegate"/> callbacks stay on the library's threads. Set it before the
        /// window is built.
        /// </summary>
        /// <exception cref="InvalidOperationException">Set after the window was built, or set to
        /// true when no context was current when the control was made.</exception>
        public bool UseSynchronizationContext
        {
            get { return events_.UseContext; }
            set { events_.SetUseContext(value, !built_, "before the window is built"); }
        }

        /// <summary>Chooses the four callbacks, in this order; call it before the window is built
        /// (later calls change the fields but not what is called). The control keeps the delegates
        /// reachable until it is disposed.</summary>
        /// <param name="playStatus">Play status changes (video library's thread).</param>
        /// <param name="deviceStatus">Device status changes (video library's thread).</param>
        /// <param name="playFrame">The frame time once a second while playing (timer pool
        /// thread).</param>
        /// <param name="errorStatus">Video library errors (video library's thread).</param>
        /// <exception cref="ArgumentNullException">A delegate is null; the fields before it keep
        /// their new values.</exception>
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

        /// <summary>Whether the device answers.</summary>
        /// <returns>True when the video library reports a connection; false otherwise and after
        /// <c>Dispose</c>.</returns>
        public bool IsNVRConnected()
        {
            int connected;
            return MediaPlayerNative.MediaPlayerIsNVRConnected(_Playback, out connected) ==
                       MediaPlayerNative.Ok &&
                   connected != 0;
        }

        /// <summary>Before the window is built, the size it will be given; afterwards, the size the
        /// library renders at.</summary>
        /// <param name="width">The width in pixels.</param>
        /// <param name="height">The height in pixels.</param>
        public void SetDisplaySize(int width, int height)
        {
            MediaPlayerNative.MediaPlayerSetDisplaySize(_Playback, width, height);
        }

        /// <summary>Archive playback of a channel from a time; with a stream open, resumes that
        /// stream instead. A time or channel the library does not have is reported through
        /// <see cref="ErrorOccurred"/>.</summary>
        /// <param name="lchannel">The channel.</param>
        /// <param name="targetDate">The start, "yyyy-MM-dd HH:mm:ss" on the device's clock.</param>
        public void PlayArchive(int lchannel, string targetDate)
        {
            MediaPlayerNative.MediaPlayerPlayArchive(_Playback, lchannel, targetDate);
        }

        /// <summary>Archive playback of a channel from a time, as
        /// <see cref="PlayArchive(int, string)"/>.</summary>
        /// <param name="lchannel">The channel.</param>
        /// <param name="targetDate">The start on the device's clock (its
        /// <see cref="DateTime.Kind"/> is not looked at; fractions of a second are dropped).</param>
        /// <exception cref="ObjectDisposedException">The control is disposed.</exception>
        public void PlayArchive(int lchannel, DateTime targetDate)
        {
            RequireNotDisposed();
            PlayArchive(lchannel, DeviceTime.Text(targetDate));
        }

        /// <summary>Pauses a playing stream, resumes any other, in turn.</summary>
        public void Play()
        {
            MediaPlayerNative.MediaPlayerPlay(_Playback);
        }

        /// <summary>Plays forward at a speed, while playing.</summary>
        /// <param name="lspeed">Times real time (the open video library: 1 to 64).</param>
        public void FastForward(int lspeed)
        {
            MediaPlayerNative.MediaPlayerFastForward(_Playback, lspeed);
        }

        /// <summary>Plays backward at a speed, while playing (archive only).</summary>
        /// <param name="lspeed">Times real time (the open video library: 1 to 64).</param>
        public void Rewind(int lspeed)
        {
            MediaPlayerNative.MediaPlayerRewind(_Playback, lspeed);
        }

        /// <summary>One frame forward, then paused (archive, while playing).</summary>
        public void NextFrame()
        {
            MediaPlayerNative.MediaPlayerNextFrame(_Playback);
        }

        /// <summary>One frame back, then paused (archive, while playing).</summary>
        public void PreviousFrame()
        {
            MediaPlayerNative.MediaPlayerPreviousFrame(_Playback);
        }

        /// <summary>Moves the archive stream to a time. A time the library does not have is
        /// reported through <see cref="ErrorOccurred"/>.</summary>
        /// <param name="targetDate">The time, "yyyy-MM-dd HH:mm:ss" on the device's clock.</param>
        public void Seek(string targetDate)
        {
            MediaPlayerNative.MediaPlayerSeek(_Playback, targetDate);
        }

        /// <summary>Moves the archive stream to a time, as <see cref="Seek(string)"/>.</summary>
        /// <param name="targetDate">The time on the device's clock (its
        /// <see cref="DateTime.Kind"/> is not looked at; fractions of a second are dropped).</param>
        /// <exception cref="ObjectDisposedException">The control is disposed.</exception>
        public void Seek(DateTime targetDate)
        {
            RequireNotDisposed();
            Seek(DeviceTime.Text(targetDate));
        }

        /// <summary>The last play status the library reported.</summary>
        /// <returns>2 while playing; -1 before the first status and after <c>Dispose</c>.</returns>
        public int GetPlayStatus()
        {
            int status;
            return ValueOr(MediaPlayerNative.MediaPlayerGetPlayStatus(_Playback, out status), status);
        }

        /// <summary>The last play status the library reported, typed;
        /// <see cref="TarvelMediaControl.PlayStatus.None"/> before the first one.</summary>
        /// <exception cref="ObjectDisposedException">The control is disposed.</exception>
        public PlayStatus Status
        {
            get
            {
                RequireNotDisposed();
                return (PlayStatus)GetPlayStatus();
            }
        }

        /// <summary>Sets the microphone (send) side: the mute switch, or the volume.</summary>
        /// <param name="mute">True: <paramref name="value"/> is the mute switch (1 muted, 0 not);
        /// false: it is the volume level.</param>
        /// <param name="value">The switch or the level (the open video library: 0 to 100).</param>
        /// <returns>The library's result (0: done); -1 after <c>Dispose</c>.</returns>
        public int SetAudioSendVolume(bool mute, int value)
        {
            int result;
            return ValueOr(MediaPlayerNative.MediaPlayerSetAudioSendVolume(
                               _Playback, mute ? 1 : 0, value, out result),
                           result);
        }

        /// <summary>Sets the loudspeaker (receive) side: the mute switch, or the volume.</summary>
        /// <param name="mute">True: <paramref name="value"/> is the mute switch (1 muted, 0 not);
        /// false: it is the volume level.</param>
        /// <param name="value">The switch or the level (the open video library: 0 to 100).</param>
        /// <returns>The library's result (0: done); -1 after <c>Dispose</c>.</returns>
        public int SetAudioRcvVolume(bool mute, int value)
        {
            int result;
            return ValueOr(MediaPlayerNative.MediaPlayerSetAudioRcvVolume(
                               _Playback, mute ? 1 : 0, value, out result),
                           result);
        }

        /// <summary>Saves the current frame as JPEG or BMP, while playing; a failure is not
        /// reported (<see cref="SaveSnapshot"/> reports it).</summary>
        /// <param name="isJpegFormat">True for JPEG, false for BMP.</param>
        /// <param name="fileName">The picture file to write (at most 255 bytes).</param>
        public void SnapShot(bool isJpegFormat, string fileName)
        {
            int libraryResult;
            MediaPlayerNative.MediaPlayerSnapShot(_Playback, isJpegFormat ? 1 : 0, fileName,
                                                  out libraryResult);
        }

        /// <summary>Saves the current frame into a picture file, while playing.</summary>
        /// <param name="path">The file to write: at most 255 bytes in the system's ANSI code page
        /// (UTF-8 under Mono on Linux).</param>
        /// <param name="format">The picture format.</param>
        /// <exception cref="ArgumentNullException"><paramref name="path"/> is null.</exception>
        /// <exception cref="ArgumentException"><paramref name="path"/> is longer than 255 bytes or
        /// holds a NUL character.</exception>
        /// <exception cref="ArgumentOutOfRangeException"><paramref name="format"/> is not a
        /// <see cref="SnapshotFormat"/>.</exception>
        /// <exception cref="ObjectDisposedException">The control is disposed.</exception>
        /// <exception cref="InvalidOperationException">The window was destroyed: the session is
        /// closed.</exception>
        /// <exception cref="MediaControlException">Nothing was saved: the video library's code
        /// (the open video library: 9, the file could not be written), or -1 when there was no
        /// picture to take (nothing plays).</exception>
        public void SaveSnapshot(string path, SnapshotFormat format)
        {
            DeviceText.Require(path, "path", DeviceText.SnapshotPathBytes);
            if (format != SnapshotFormat.Bmp && format != SnapshotFormat.Jpeg)
            {
                throw new ArgumentOutOfRangeException("format", format, "not a SnapshotFormat");
            }
            RequireNotDisposed();
            int libraryResult;
            int result = MediaPlayerNative.MediaPlayerSnapShot(
                _Playback, format == SnapshotFormat.Jpeg ? 1 : 0, path, out libraryResult);
            switch (result)
            {
            case MediaPlayerNative.Ok:
                return;
            case MediaPlayerNative.InvalidHandle:
                throw new ObjectDisposedException(GetType().FullName);
            case MediaPlayerNative.Closed:
                throw new InvalidOperationException(MediaPlayerNative.ResultText(result));
            case MediaPlayerNative.LibraryFailure:
                throw new MediaControlException(
                    libraryResult,
                    libraryResult == -1
                        ? "no picture to save: nothing is playing"
                        : string.Format("the video library could not save {0} (its code {1})",
                                        path, libraryResult));
            default:
                throw new MediaControlException(result, MediaPlayerNative.ResultText(result));
            }
        }

        /// <summary>Whether a device answers, through a session of its own; no control is needed.
        /// Any thread.</summary>
        /// <param name="deviceType">The device type code.</param>
        /// <param name="deviceIP">The device's address (at most 29 bytes).</param>
        /// <param name="devicePort">The device's port.</param>
        /// <param name="userName">The login name (at most 29 bytes).</param>
        /// <param name="passWord">The login password (at most 29 bytes).</param>
        /// <returns>True when the device can be reached with these credentials; false otherwise,
        /// also for a text longer than its field.</returns>
        public static bool TestDevice(int deviceType, string deviceIP, int devicePort,
                                      string userName, string passWord)
        {
            int connected;
            return MediaPlayerNative.MediaPlayerTestDevice(deviceType, deviceIP, devicePort,
                                                           userName, passWord, out connected) ==
                       MediaPlayerNative.Ok &&
                   connected != 0;
        }

        /// <summary>Creates the video window as a child of <paramref name="hwndParent"/>, starts
        /// playback and the once-a-second frame time. WPF calls it when the control enters a
        /// window's layout.</summary>
        /// <param name="hwndParent">The parent window.</param>
        /// <returns>The video window; its handle is null when none was built (the module's log
        /// says why).</returns>
        protected override HandleRef BuildWindowCore(HandleRef hwndParent)
        {
            if (!built_ && _Playback != 0)
            {
                built_ = true;
                HandCallbacksToSession();
            }
            MediaPlayerNative.MediaPlayerBuildWindow(_Playback, hwndParent.Handle, out player);
            return new HandleRef(this, player);
        }

        /// <summary>Stops the timers, closes the session, releases the texts and destroys the
        /// window when <paramref name="hwnd"/> is the control's own. WPF calls it when the window
        /// goes.</summary>
        /// <param name="hwnd">The window to destroy.</param>
        protected override void DestroyWindowCore(HandleRef hwnd)
        {
            MediaPlayerNative.MediaPlayerDestroyWindow(_Playback, hwnd.Handle);
            if (hwnd.Handle == player)
            {
                player = IntPtr.Zero;
            }
        }

        /// <summary>Leaves every message unhandled: the native player's own hook of the window,
        /// which sees the message next, does the wheel zoom.</summary>
        /// <param name="hwnd">The window.</param>
        /// <param name="msg">The message.</param>
        /// <param name="wParam">Its word parameter.</param>
        /// <param name="lParam">Its long parameter.</param>
        /// <param name="handled">Set to false.</param>
        /// <returns>Zero.</returns>
        protected override IntPtr WndProc(IntPtr hwnd, int msg, IntPtr wParam, IntPtr lParam,
                                          ref bool handled)
        {
            handled = false;
            return IntPtr.Zero;
        }

        /// <summary>Disposing: the base destroys the window (<see cref="DestroyWindowCore"/>), then
        /// the native player is released, after which none of its callbacks starts, and the
        /// control lets its callbacks go. From the finalizer nothing is released: the native
        /// player belongs to the user-interface thread.</summary>
        /// <param name="disposing">True from <c>Dispose()</c>, false from the finalizer.</param>
        protected override void Dispose(bool disposing)
        {
            if (disposing)
            {
                disposed_ = true;
            }
            base.Dispose(disposing);
            if (!disposing || _Playback == 0)
            {
                return;
            }
            uint released = _Playback;
            _Playback = 0;
            MediaPlayerNative.MediaPlayerRelease(released);
            player = IntPtr.Zero;
            LetCallbacksGo();
        }

        private void RequireNotDisposed()
        {
            if (disposed_)
            {
                throw new ObjectDisposedException(GetType().FullName);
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
    }
}
