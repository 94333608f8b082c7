// The player's flat interface as the module exports it
// (src/api/mediacontrol_player.h): a player is a uint handle (0: none),
// texts are UTF-16 (LPWStr on every platform), flags and boolean results
// are 32-bit integers (0 false), callbacks are native function pointers
// (from Marshal.GetFunctionPointerForDelegate; the host keeps their
// delegates reachable until MediaPlayerRelease has returned).
using System;
using System.Runtime.InteropServices;

namespace TarvelMediaControl.Interop
{
    public static class MediaPlayerNative
    {
        public const int Ok = 0;
        public const int InvalidHandle = -1;
        public const int Failed = -2;

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerCreate,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode,
                   ExactSpelling = true)]
        public static extern uint MediaPlayerCreate(
            int deviceType, [MarshalAs(UnmanagedType.LPWStr)] string deviceIP, int devicePort,
            [MarshalAs(UnmanagedType.LPWStr)] string userName,
            [MarshalAs(UnmanagedType.LPWStr)] string password, int lchannel,
            [MarshalAs(UnmanagedType.LPWStr)] string targetDate, int isLivePlay, int enableAudio);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSetDelegate,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerSetDelegate(uint player, IntPtr playStatus,
                                                        IntPtr deviceStatus, IntPtr playFrame,
                                                        IntPtr errorStatus);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerBuildWindow,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern IntPtr MediaPlayerBuildWindow(uint player, IntPtr parent);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerDestroyWindow,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerDestroyWindow(uint player, IntPtr window);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerDispose,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerDispose(uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerRelease,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerRelease(uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerIsNVRConnected,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerIsNVRConnected(uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSetDisplaySize,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerSetDisplaySize(uint player, int width, int height);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerPlayArchive,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode,
                   ExactSpelling = true)]
        public static extern int MediaPlayerPlayArchive(
            uint player, int lchannel, [MarshalAs(UnmanagedType.LPWStr)] string targetDate);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerPlay,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerPlay(uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerFastForward,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerFastForward(uint player, int lspeed);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerRewind,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerRewind(uint player, int lspeed);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerNextFrame,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerNextFrame(uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerPreviousFrame,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerPreviousFrame(uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSeek,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode,
                   ExactSpelling = true)]
        public static extern int MediaPlayerSeek(uint player,
                                                 [MarshalAs(UnmanagedType.LPWStr)] string targetDate);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerGetPlayStatus,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerGetPlayStatus(uint player);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSetAudioSendVolume,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerSetAudioSendVolume(uint player, int mute, int value);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSetAudioRcvVolume,
                   CallingConvention = CallingConvention.Winapi, ExactSpelling = true)]
        public static extern int MediaPlayerSetAudioRcvVolume(uint player, int mute, int value);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerSnapShot,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode,
                   ExactSpelling = true)]
        public static extern int MediaPlayerSnapShot(uint player, int isJpegFormat,
                                                     [MarshalAs(UnmanagedType.LPWStr)] string fileName);

        [DllImport(Module.Name, EntryPoint = EntryPoints.MediaPlayerTestDevice,
                   CallingConvention = CallingConvention.Winapi, CharSet = CharSet.Unicode,
                   ExactSpelling = true)]
        public static extern int MediaPlayerTestDevice(
            int deviceType, [MarshalAs(UnmanagedType.LPWStr)] string deviceIP, int devicePort,
            [MarshalAs(UnmanagedType.LPWStr)] string userName,
            [MarshalAs(UnmanagedType.LPWStr)] string passWord);
    }
}
