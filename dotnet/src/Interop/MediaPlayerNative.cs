// The player's flat interface, version 0.2, as the module exports it
// (<mediacontrol/mediacontrol_player.h>): a player is a uint handle (0:
// none); every function returns a result code (Ok or one of the negative
// codes below, described by MediaPlayerResultText) and gives its values
// through out-parameters; texts are UTF-16 (LPWStr on every platform);
// flags are 32-bit integers (0 false). The callbacks of one player are one
// record of native function pointers and one context pointer that comes
// back as the first argument of each (TarvelMediaPlayer passes a GCHandle
// of itself and the entry points of its static callbacks).
using System;
using System.Runtime.InteropServices;

namespace TarvelMediaControl.Interop
{
    // MediaPlayerCallbacks: the four callbacks of one player, each a native
    // function pointer (IntPtr.Zero: not called).
    [StructLayout(LayoutKind.Sequential)]
    internal struct MediaPlayerCallbacks
    {
        public IntPtr PlayStatus;    // NativePlayerStatusCallback
        public IntPtr DeviceStatus;  // NativePlayerStatusCallback
        public IntPtr PlayFrame;     // NativePlayerTextCallback
        public IntPtr ErrorStatus;   // NativePlayerTextCallback
    }

    internal static class MediaPlayerNative
    {
        // MEDIAPLAYER_API_VERSION: major in the high 16 bits, minor in the low.
        public const uint ApiVersion = (0u << 16) | 2u;
        // The longest device texts (address, user name, password) and
        // snapshot path, in bytes of the ANSI code page without the NUL.
        public const int MaxDeviceTextBytes = 29;
        public const int MaxPathBytes = 255;

        public const int Ok = 0;
        public const int InvalidHandle = -1;
        public const int InvalidArgument = -2;
        public const int TextTooLong = -3;
        public const int Closed = -4;
        public const int AlreadyBuilt = -5;
        public const int BuildFailed = -6;
        public const int LibraryFailure = -7;
        public const int OutOfMemory = -8;
        public const int Failed = -9;

        // MediaPlayerResultText as a string.
        public static string ResultText(int result)
        {
            return Marshal.PtrToStringUni(MediaPlayerResultText(result));
        }

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerGetApiVersion,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerGetApiVersion(
            out uint version);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerResultText,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern IntPtr MediaPlayerResultText(
            int result);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerWriteLog,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode, ExactSpelling = true)]
        public static extern int MediaPlayerWriteLog(
            [MarshalAs(UnmanagedType.LPWStr)] string message,
            [MarshalAs(UnmanagedType.LPWStr)] string method);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerCreate,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode, ExactSpelling = true)]
        public static extern int MediaPlayerCreate(
            int deviceType, [MarshalAs(UnmanagedType.LPWStr)] string deviceIP, int devicePort,
            [MarshalAs(UnmanagedType.LPWStr)] string userName,
            [MarshalAs(UnmanagedType.LPWStr)] string password, int lchannel,
            [MarshalAs(UnmanagedType.LPWStr)] string targetDate, int isLivePlay, int enableAudio,
            out uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSetDelegate,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerSetDelegate(
            uint player, ref MediaPlayerCallbacks callbacks,
            IntPtr context);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerBuildWindow,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerBuildWindow(
            uint player, IntPtr parent, out IntPtr window);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerDestroyWindow,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerDestroyWindow(
            uint player, IntPtr window);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerDispose,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerDispose(
            uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerRelease,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerRelease(
            uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerIsNVRConnected,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerIsNVRConnected(
            uint player, out int connected);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSetDisplaySize,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerSetDisplaySize(
            uint player, int width, int height);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerPlayArchive,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode, ExactSpelling = true)]
        public static extern int MediaPlayerPlayArchive(
            uint player, int lchannel, [MarshalAs(UnmanagedType.LPWStr)] string targetDate);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerPlay,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerPlay(
            uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerFastForward,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerFastForward(
            uint player, int lspeed);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerRewind,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerRewind(
            uint player, int lspeed);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerNextFrame,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerNextFrame(
            uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerPreviousFrame,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerPreviousFrame(
            uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSeek,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode, ExactSpelling = true)]
        public static extern int MediaPlayerSeek(
            uint player, [MarshalAs(UnmanagedType.LPWStr)] string targetDate);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerGetPlayStatus,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerGetPlayStatus(
            uint player, out int status);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSetAudioSendVolume,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerSetAudioSendVolume(
            uint player, int mute, int value, out int libraryResult);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSetAudioRcvVolume,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerSetAudioRcvVolume(
            uint player, int mute, int value, out int libraryResult);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSnapShot,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode, ExactSpelling = true)]
        public static extern int MediaPlayerSnapShot(
            uint player, int isJpegFormat,
            [MarshalAs(UnmanagedType.LPWStr)] string fileName, out int libraryResult);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerTestDevice,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode, ExactSpelling = true)]
        public static extern int MediaPlayerTestDevice(
            int deviceType, [MarshalAs(UnmanagedType.LPWStr)] string deviceIP, int devicePort,
            [MarshalAs(UnmanagedType.LPWStr)] string userName,
            [MarshalAs(UnmanagedType.LPWStr)] string passWord, out int connected);
    }
}
