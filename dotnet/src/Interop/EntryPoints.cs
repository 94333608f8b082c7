// The module's file and the names of its flat functions. On 32-bit Windows
// the module exports the __stdcall-decorated names only (_Name@bytes of
// arguments), so a build for x86 (MEDIACONTROL_X86_DECORATED, set by the
// .csproj) names those; everywhere else the plain C names.
namespace TarvelMediaControl.Interop
{
    internal static class Module
    {
        // Resolved by the runtime: MediaControl.dll on Windows; under Mono on
        // Linux the dllmap beside this assembly (TarvelMediaControl.dll.config)
        // maps it, in any case, to libMediaControl.so.
        public const string Name = "MediaControl";
    }

    internal static class EntryPoints
    {
#if MEDIACONTROL_X86_DECORATED
        public const string MediaExportInitialize = "_MediaExportInitialize@12";
        public const string MediaExportSetupDevice = "_MediaExportSetupDevice@24";
        public const string MediaExportOpenSuccess = "_MediaExportOpenSuccess@0";
        public const string MediaExport = "_MediaExport@20";
        public const string MediaExportCancel = "_MediaExportCancel@0";
        public const string MediaExportDispose = "_MediaExportDispose@0";
        public const string AlarmListenerStart = "_AlarmListenerStart@12";
        public const string AlarmListenerStop = "_AlarmListenerStop@0";
        public const string MediaPlayerGetApiVersion = "_MediaPlayerGetApiVersion@4";
        public const string MediaPlayerResultText = "_MediaPlayerResultText@4";
        public const string MediaPlayerWriteLog = "_MediaPlayerWriteLog@8";
        public const string MediaPlayerCreate = "_MediaPlayerCreate@40";
        public const string MediaPlayerSetDelegate = "_MediaPlayerSetDelegate@12";
        public const string MediaPlayerBuildWindow = "_MediaPlayerBuildWindow@12";
        public const string MediaPlayerDestroyWindow = "_MediaPlayerDestroyWindow@8";
        public const string MediaPlayerDispose = "_MediaPlayerDispose@4";
        public const string MediaPlayerRelease = "_MediaPlayerRelease@4";
        public const string MediaPlayerIsNVRConnected = "_MediaPlayerIsNVRConnected@8";
        public const string MediaPlayerSetDisplaySize = "_MediaPlayerSetDisplaySize@12";
        public const string MediaPlayerPlayArchive = "_MediaPlayerPlayArchive@12";
        public const string MediaPlayerPlay = "_MediaPlayerPlay@4";
        public const string MediaPlayerFastForward = "_MediaPlayerFastForward@8";
        public const string MediaPlayerRewind = "_MediaPlayerRewind@8";
        public const string MediaPlayerNextFrame = "_MediaPlayerNextFrame@4";
        public const string MediaPlayerPreviousFrame = "_MediaPlayerPreviousFrame@4";
        public const string MediaPlayerSeek = "_MediaPlayerSeek@8";
        public const string MediaPlayerGetPlayStatus = "_MediaPlayerGetPlayStatus@8";
        public const string MediaPlayerSetAudioSendVolume = "_MediaPlayerSetAudioSendVolume@16";
        public const string MediaPlayerSetAudioRcvVolume = "_MediaPlayerSetAudioRcvVolume@16";
        public const string MediaPlayerSnapShot = "_MediaPlayerSnapShot@16";
        public const string MediaPlayerTestDevice = "_MediaPlayerTestDevice@24";
#else
        public const string MediaExportInitialize = "MediaExportInitialize";
        public const string MediaExportSetupDevice = "MediaExportSetupDevice";
        public const string MediaExportOpenSuccess = "MediaExportOpenSuccess";
        public const string MediaExport = "MediaExport";
        public const string MediaExportCancel = "MediaExportCancel";
        public const string MediaExportDispose = "MediaExportDispose";
        public const string AlarmListenerStart = "AlarmListenerStart";
        public const string AlarmListenerStop = "AlarmListenerStop";
        public const string MediaPlayerGetApiVersion = "MediaPlayerGetApiVersion";
        public const string MediaPlayerResultText = "MediaPlayerResultText";
        public const string MediaPlayerWriteLog = "MediaPlayerWriteLog";
        public const string MediaPlayerCreate = "MediaPlayerCreate";
        public const string MediaPlayerSetDelegate = "MediaPlayerSetDelegate";
        public const string MediaPlayerBuildWindow = "MediaPlayerBuildWindow";
        public const string MediaPlayerDestroyWindow = "MediaPlayerDestroyWindow";
        public const string MediaPlayerDispose = "MediaPlayerDispose";
        public const string MediaPlayerRelease = "MediaPlayerRelease";
        public const string MediaPlayerIsNVRConnected = "MediaPlayerIsNVRConnected";
        public const string MediaPlayerSetDisplaySize = "MediaPlayerSetDisplaySize";
        public const string MediaPlayerPlayArchive = "MediaPlayerPlayArchive";
        public const string MediaPlayerPlay = "MediaPlayerPlay";
        public const string MediaPlayerFastForward = "MediaPlayerFastForward";
        public const string MediaPlayerRewind = "MediaPlayerRewind";
        public const string MediaPlayerNextFrame = "MediaPlayerNextFrame";
        public const string MediaPlayerPreviousFrame = "MediaPlayerPreviousFrame";
        public const string MediaPlayerSeek = "MediaPlayerSeek";
        public const string MediaPlayerGetPlayStatus = "MediaPlayerGetPlayStatus";
        public const string MediaPlayerSetAudioSendVolume = "MediaPlayerSetAudioSendVolume";
        public const string MediaPlayerSetAudioRcvVolume = "MediaPlayerSetAudioRcvVolume";
        public const string MediaPlayerSnapShot = "MediaPlayerSnapShot";
        public const string MediaPlayerTestDevice = "MediaPlayerTestDevice";
#endif
    }
}
