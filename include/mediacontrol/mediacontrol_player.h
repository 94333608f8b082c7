/*
 * MediaControl's flat interface to the player control, version 0.2, for
 * hosts that cannot use its C++ class: hosts written in C, and .NET hosts
 * through P/Invoke (the managed TarvelMediaControl.TarvelMediaPlayer is
 * built on it). Every operation of the control has a function here, all
 * named MediaPlayer...; a player is reached through an opaque handle.
 *
 * Results
 *   Every function but MediaPlayerResultText returns a MediaPlayerResult:
 *   MEDIAPLAYER_OK (0) or one of the negative MEDIAPLAYER_ERROR_... codes
 *   below, never a value. Values come back through out-parameters (the
 *   handle, the child window, the play status, whether the device answers,
 *   the library's results of the volume calls and of a snapshot). An
 *   out-parameter is written whenever the function gets as far as the
 *   player, also with an error (the value the control gives then: 0, -1,
 *   a null window), and is left alone when the handle or an argument is
 *   refused. MediaPlayerResultText describes each code.
 *
 * Handles
 *   MediaPlayerCreate gives a handle, never 0. Handles are numbers looked up
 *   in the module's table of players, never addresses; one released is not
 *   given out again (until 2^32 players later). Every function refuses 0, a
 *   handle it never gave out and a released one with
 *   MEDIAPLAYER_ERROR_INVALID_HANDLE, without touching any player.
 *
 * Threads
 *   The host's user-interface thread (the one that owns the parent window)
 *   calls MediaPlayerCreate, MediaPlayerSetDelegate and
 *   MediaPlayerBuildWindow: the child window belongs to the thread that
 *   built it. The commands run on the thread that calls them, normally that
 *   one too. Calls on one player are not safe from two threads at once;
 *   calls on different players are. MediaPlayerTestDevice,
 *   MediaPlayerResultText, MediaPlayerGetApiVersion and MediaPlayerWriteLog
 *   run on any thread.
 *   MediaPlayerDestroyWindow, MediaPlayerDispose and MediaPlayerRelease may
 *   also come from another thread (a worker, or the player's own frame-time
 *   callback): the session closes at once, before the call returns, and the
 *   window, which only its own thread may destroy, is handed to that thread
 *   (a message posted to it): it goes, and with the last player window the
 *   window class, the next time that thread takes its messages.
 *
 * Callbacks
 *   One record of four functions (MediaPlayerCallbacks) and one context
 *   pointer per player, given with MediaPlayerSetDelegate. Every callback
 *   gets that context back as its first argument, unchanged, so a host with
 *   many players tells them apart (a .NET host passes a GCHandle). A null
 *   function is never called. The callbacks never come on the
 *   user-interface thread: play status, device status and errors come on
 *   the video library's threads, the frame time once a second on a timer
 *   pool thread, while the stream plays; several may run at once.
 *   A callback must return promptly; must not block waiting for the
 *   user-interface thread (it may be tearing the player down and waiting
 *   for a running frame-time callback); must not let an exception (or a
 *   longjmp) out; and may call any function here for other players. Inside
 *   the frame-time callback the host may also dispose and release the
 *   player that is calling.
 *
 * Texts
 *   Every text in and out is UTF-16 (char16_t, the host's byte order),
 *   NUL-terminated; that is what .NET marshals as UnmanagedType.LPWStr on
 *   every platform (wchar_t is 32-bit on Linux, so it is not used here).
 *   A null text is allowed wherever a text is taken and reaches the control
 *   as a null text. The control hands texts to the video library in the
 *   ANSI code page (CP_ACP; UTF-8 on Linux): characters it lacks become
 *   the code page's default character. The device's fields have fixed
 *   sizes, so a text longer than its field, counted in bytes in CP_ACP
 *   without the NUL, is refused with MEDIAPLAYER_ERROR_TEXT_TOO_LONG and
 *   nothing is done:
 *     deviceIP, userName, password / passWord   MEDIAPLAYER_MAX_DEVICE_TEXT_BYTES (29)
 *     fileName of MediaPlayerSnapShot            MEDIAPLAYER_MAX_PATH_BYTES (255)
 *   Time texts (targetDate) are the library's format and have no limit.
 *
 * Ownership
 *   Texts and the callbacks record passed in are read during the call only.
 *   A text passed to a callback is valid only while the callback runs; copy
 *   it to keep it. Texts from MediaPlayerResultText are static. The host
 *   keeps each callback function and what its context points to valid from
 *   MediaPlayerSetDelegate until MediaPlayerDispose, MediaPlayerDestroyWindow
 *   or MediaPlayerRelease of its player has returned: after that no callback
 *   of the player is called. The child window belongs to the player.
 *   MediaPlayerRelease frees the player.
 *
 * Call order
 *   MediaPlayerCreate; MediaPlayerSetDelegate (only the callbacks given
 *   before the window is built reach the session); MediaPlayerBuildWindow
 *   once; the commands; MediaPlayerDestroyWindow (or destroying the parent
 *   window) and/or MediaPlayerDispose; MediaPlayerRelease, which disposes a
 *   player that was not. Once the session is closed (window destroyed or
 *   player disposed) the commands do nothing and return
 *   MEDIAPLAYER_ERROR_CLOSED.
 *
 * Booleans
 *   Flags in and out are int32_t (0 false, any other value true; values
 *   given back are 0 or 1), so a .NET host declares them as int.
 *
 * Version
 *   This header is version MEDIAPLAYER_API_VERSION; MediaPlayerGetApiVersion
 *   gives the module's. Version 0.1 had no such function, callbacks without
 *   a context, and values mixed with error codes.
 *
 * Exports
 *   On 32-bit Windows the functions are __stdcall and the module exports
 *   them under their decorated names only (the bytes of arguments, 4 for
 *   each): _MediaPlayerGetApiVersion@4, _MediaPlayerResultText@4,
 *   _MediaPlayerWriteLog@8, _MediaPlayerCreate@40,
 *   _MediaPlayerSetDelegate@12, _MediaPlayerBuildWindow@12,
 *   _MediaPlayerDestroyWindow@8, _MediaPlayerDispose@4,
 *   _MediaPlayerRelease@4, _MediaPlayerIsNVRConnected@8,
 *   _MediaPlayerSetDisplaySize@12, _MediaPlayerPlayArchive@12,
 *   _MediaPlayerPlay@4, _MediaPlayerFastForward@8, _MediaPlayerRewind@8,
 *   _MediaPlayerNextFrame@4, _MediaPlayerPreviousFrame@4,
 *   _MediaPlayerSeek@8, _MediaPlayerGetPlayStatus@8,
 *   _MediaPlayerSetAudioSendVolume@16, _MediaPlayerSetAudioRcvVolume@16,
 *   _MediaPlayerSnapShot@16, _MediaPlayerTestDevice@24. Callbacks are
 *   __stdcall too (MEDIACONTROL_CALLBACK). Elsewhere they are plain C
 *   functions with default visibility under their own names.
 */
#ifndef MEDIACONTROL_MEDIACONTROL_PLAYER_H
#define MEDIACONTROL_MEDIACONTROL_PLAYER_H

#include <mediacontrol/mediacontrol.h>

#ifndef __cplusplus
#include <uchar.h>
#endif

/* Major version in the high 16 bits, minor in the low 16. */
#define MEDIAPLAYER_MAKE_VERSION(major, minor) ((major)*0x10000U + (minor))
#define MEDIAPLAYER_API_VERSION MEDIAPLAYER_MAKE_VERSION(0, 2)

/* A player of the module's table; 0 is no player. */
typedef uint32_t MediaPlayerHandle;
/* A native window (HWND). */
typedef void* MediaPlayerWindow;
/* MEDIAPLAYER_OK or a MEDIAPLAYER_ERROR_... code. */
typedef int32_t MediaPlayerResult;

/* The longest texts the device's fields take, in bytes of CP_ACP without
 * the NUL (see Texts). */
#define MEDIAPLAYER_MAX_DEVICE_TEXT_BYTES 29
#define MEDIAPLAYER_MAX_PATH_BYTES 255

/* ---- Results ---- */

#define MEDIAPLAYER_OK 0
/* 0, a handle never given out, or a released one: nothing was done. */
#define MEDIAPLAYER_ERROR_INVALID_HANDLE (-1)
/* A required out-parameter (or the message of MediaPlayerWriteLog) is
 * null. */
#define MEDIAPLAYER_ERROR_INVALID_ARGUMENT (-2)
/* A text is longer than its field (see Texts); nothing was done. */
#define MEDIAPLAYER_ERROR_TEXT_TOO_LONG (-3)
/* The player's session is closed (its window was destroyed, or it was
 * disposed): the command did nothing. */
#define MEDIAPLAYER_ERROR_CLOSED (-4)
/* The window was built already: a player builds one window in its life. */
#define MEDIAPLAYER_ERROR_ALREADY_BUILT (-5)
/* The window could not be built or playback not started; the module's log
 * says why. The session is left open for MediaPlayerDispose. */
#define MEDIAPLAYER_ERROR_BUILD_FAILED (-6)
/* The video library reported a failure; its own code is in the call's
 * libraryResult out-parameter. */
#define MEDIAPLAYER_ERROR_LIBRARY (-7)
/* The module ran out of memory; nothing was done. */
#define MEDIAPLAYER_ERROR_OUT_OF_MEMORY (-8)
/* Anything else raised inside the module; the step was not done. */
#define MEDIAPLAYER_ERROR_FAILED (-9)

/* ---- Callbacks ---- */

/* Play status or device status of a channel (video library's threads). */
typedef void(MEDIACONTROL_CALLBACK* MediaPlayerStatusCallback)(void* context, int32_t channel,
                                                               int32_t status);
/* A library error: its code and description (may be null). */
typedef void(MEDIACONTROL_CALLBACK* MediaPlayerErrorCallback)(void* context, int32_t status,
                                                              const char16_t* fileName);
/* Once a second while playing (timer pool thread): the frame's UTC offset
 * in minutes and its time text. */
typedef void(MEDIACONTROL_CALLBACK* MediaPlayerFrameCallback)(void* context, int32_t timeZone,
                                                              const char16_t* frameRendered);

/* The four callbacks of one player; any of them may be null. */
typedef struct MediaPlayerCallbacks {
    MediaPlayerStatusCallback playStatus;
    MediaPlayerStatusCallback deviceStatus;
    MediaPlayerFrameCallback playFrame;
    MediaPlayerErrorCallback errorStatus;
} MediaPlayerCallbacks;

/* ---- The module ---- */

/* The module's version of this interface (MEDIAPLAYER_API_VERSION of the
 * header it was built with) into *version. */
MEDIACONTROL_API(MediaPlayerResult) MediaPlayerGetApiVersion(uint32_t* version);
/* A short English description of a result code, in UTF-16 (ASCII
 * characters only), static; never null, also for a code that is not one of
 * the module's. */
MEDIACONTROL_API(const char16_t*) MediaPlayerResultText(MediaPlayerResult result);
/* Writes one entry to the module's daily log: message under the method
 * name method (null: an empty name), as the module's own entries are. For a
 * managed host reporting what its own callbacks did. An entry the log
 * cannot write is dropped, as the module's own are. */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerWriteLog(const char16_t* message, const char16_t* method);

/* ---- Life ---- */

/* The control's constructor: registers the window class, copies the texts
 * and gives the device's data to a new session; the new player's handle
 * into *player. No window yet. targetDate (the library's time text) is read
 * only when isLivePlay is 0. */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerCreate(int32_t deviceType, const char16_t* deviceIP, int32_t devicePort,
                  const char16_t* userName, const char16_t* password, int32_t lchannel,
                  const char16_t* targetDate, int32_t isLivePlay, int32_t enableAudio,
                  MediaPlayerHandle* player);
/* The player's callbacks (copied from *callbacks; null: none) and the
 * context they are given; call before MediaPlayerBuildWindow. Calling it
 * again before the build replaces all four and the context. */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSetDelegate(MediaPlayerHandle player, const MediaPlayerCallbacks* callbacks,
                       void* context);
/* Creates the video window as a child of parent on the calling thread,
 * starts playback on it and the once-a-second frame time; the child window
 * into *window (null when none was built). */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerBuildWindow(MediaPlayerHandle player, MediaPlayerWindow parent,
                       MediaPlayerWindow* window);
/* Stops the timers, closes the session, releases the texts and, when window
 * is the player's own, destroys it (on its own thread, see Threads); any
 * other window is left alone. */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerDestroyWindow(MediaPlayerHandle player, MediaPlayerWindow window);
/* Disposes the control: what MediaPlayerDestroyWindow does for its own
 * window, also when no window was built. The handle stays valid (the
 * commands then return MEDIAPLAYER_ERROR_CLOSED) until MediaPlayerRelease. */
MEDIACONTROL_API(MediaPlayerResult) MediaPlayerDispose(MediaPlayerHandle player);
/* Disposes the control when it was not, frees it and the handle. */
MEDIACONTROL_API(MediaPlayerResult) MediaPlayerRelease(MediaPlayerHandle player);

/* ---- Commands (forwarded to the session) ---- */

/* Whether the device answers: 1 or 0 into *connected. */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerIsNVRConnected(MediaPlayerHandle player, int32_t* connected);
/* Before the window is built, the size it will be given; afterwards, the
 * size the library renders at. */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSetDisplaySize(MediaPlayerHandle player, int32_t width, int32_t height);
/* Archive playback of lchannel from targetDate (the library's time text);
 * with a stream open, resumes it. */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerPlayArchive(MediaPlayerHandle player, int32_t lchannel, const char16_t* targetDate);
/* Pause and resume, in turn. */
MEDIACONTROL_API(MediaPlayerResult) MediaPlayerPlay(MediaPlayerHandle player);
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerFastForward(MediaPlayerHandle player, int32_t lspeed);
MEDIACONTROL_API(MediaPlayerResult) MediaPlayerRewind(MediaPlayerHandle player, int32_t lspeed);
MEDIACONTROL_API(MediaPlayerResult) MediaPlayerNextFrame(MediaPlayerHandle player);
MEDIACONTROL_API(MediaPlayerResult) MediaPlayerPreviousFrame(MediaPlayerHandle player);
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSeek(MediaPlayerHandle player, const char16_t* targetDate);
/* The library's last reported play status into *status: 2 while playing,
 * -1 before the first one (and once the session is closed). */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerGetPlayStatus(MediaPlayerHandle player, int32_t* status);
/* mute nonzero: the mute switch value; 0: the volume level value. The
 * library's result, unchanged, into *libraryResult (-1 once the session is
 * closed). */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSetAudioSendVolume(MediaPlayerHandle player, int32_t mute, int32_t value,
                              int32_t* libraryResult);
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSetAudioRcvVolume(MediaPlayerHandle player, int32_t mute, int32_t value,
                             int32_t* libraryResult);
/* Saves the current frame as JPEG (isJpegFormat nonzero) or BMP to
 * fileName. MEDIAPLAYER_OK when it was saved; MEDIAPLAYER_ERROR_LIBRARY when
 * not, with the library's failure code, or -1 when nothing was captured (no
 * stream open, no path), in *libraryResult (0 on success). */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerSnapShot(MediaPlayerHandle player, int32_t isJpegFormat, const char16_t* fileName,
                    int32_t* libraryResult);

/* ---- Device probe ---- */

/* Whether the device answers (1) or not (0) into *connected, through a
 * session of its own made and freed in the call. Any thread; no player
 * needed. */
MEDIACONTROL_API(MediaPlayerResult)
MediaPlayerTestDevice(int32_t deviceType, const char16_t* deviceIP, int32_t devicePort,
                      const char16_t* userName, const char16_t* passWord, int32_t* connected);

#endif /* MEDIACONTROL_MEDIACONTROL_PLAYER_H */
