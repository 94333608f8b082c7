/*
 * MediaControl's flat interface to the player control, for hosts that
 * cannot use its C++ class: hosts written in C, and .NET hosts through
 * P/Invoke (the managed TarvelMediaControl.TarvelMediaPlayer is built on
 * it). Every function of the control has a function here, all named
 * MediaPlayer...; a player is reached through an opaque handle.
 *
 * Handles
 *   MediaPlayerCreate returns a handle, never 0 for a player it made.
 *   Handles are numbers looked up in the module's table of players, never
 *   addresses; one released is never given out again (until 2^32 players
 *   later). Every function refuses 0, a handle it never gave out and a
 *   released one without touching any player: functions with a result of
 *   their own return the control's default for a player without a session
 *   (false, -1, a null window), the others MEDIAPLAYER_INVALID_HANDLE.
 *
 * Threads
 *   The host's user-interface thread (the one that creates the player and
 *   owns the parent window) calls MediaPlayerCreate, MediaPlayerSetDelegate,
 *   MediaPlayerBuildWindow, MediaPlayerDestroyWindow, MediaPlayerDispose and
 *   MediaPlayerRelease; the commands run on the thread that calls them,
 *   normally that one too. Calls on one player are not safe from two
 *   threads at once; calls on different players are. MediaPlayerTestDevice
 *   runs on any thread.
 *   The callbacks never come on the user-interface thread: play status,
 *   device status and errors come on the video library's threads, the frame
 *   time once a second on a timer pool thread, while the stream plays. A
 *   callback must return promptly, must not block waiting for the
 *   user-interface thread (it may be tearing the player down and waiting for
 *   a running frame-time callback), and must not let an exception (or a
 *   longjmp) out. Inside the frame-time callback the host may dispose and
 *   release the player that is calling.
 *
 * Texts
 *   Every text in and out is UTF-16 (char16_t, the host's byte order),
 *   NUL-terminated; that is what .NET marshals as UnmanagedType.LPWStr on
 *   every platform (wchar_t is 32-bit on Linux, so it is not used here).
 *   A null text is allowed wherever a text is taken and reaches the control
 *   as a null text. The control hands texts to the video library in the
 *   ANSI code page (CP_ACP; UTF-8 on Linux): characters it lacks are lost.
 *
 * Ownership
 *   Texts passed in are read during the call only. A text passed to a
 *   callback is valid only while the callback runs; copy it to keep it.
 *   The host keeps each callback function callable from MediaPlayerBuildWindow
 *   until MediaPlayerDispose or MediaPlayerRelease of its player has returned
 *   (a .NET host keeps the delegates it marshalled alive that long). A null
 *   callback is never called. MediaPlayerRelease frees the player; the
 *   child window belongs to the player and goes with it.
 *
 * Call order
 *   MediaPlayerCreate; MediaPlayerSetDelegate (only the callbacks given
 *   before the window is built reach the session); MediaPlayerBuildWindow
 *   once; the commands; MediaPlayerDestroyWindow (or destroying the parent
 *   window) and/or MediaPlayerDispose; MediaPlayerRelease. A window is built
 *   once in a player's life. Release disposes a player that was not.
 *
 * Booleans
 *   Flags in and out are int32_t (0 false, any other value true; results
 *   are 0 or 1), so a .NET host declares them as int, or as bool with
 *   [MarshalAs(UnmanagedType.Bool)], its default for bool.
 *
 * Exports
 *   On 32-bit Windows the functions are __stdcall and the module exports
 *   them under their decorated names (the bytes of arguments, 4 for each):
 *   _MediaPlayerCreate@36, _MediaPlayerSetDelegate@20,
 *   _MediaPlayerBuildWindow@8, _MediaPlayerDestroyWindow@8,
 *   _MediaPlayerDispose@4, _MediaPlayerRelease@4,
 *   _MediaPlayerIsNVRConnected@4, _MediaPlayerSetDisplaySize@12,
 *   _MediaPlayerPlayArchive@12, _MediaPlayerPlay@4,
 *   _MediaPlayerFastForward@8, _MediaPlayerRewind@8,
 *   _MediaPlayerNextFrame@4, _MediaPlayerPreviousFrame@4,
 *   _MediaPlayerSeek@8, _MediaPlayerGetPlayStatus@4,
 *   _MediaPlayerSetAudioSendVolume@12, _MediaPlayerSetAudioRcvVolume@12,
 *   _MediaPlayerSnapShot@12, _MediaPlayerTestDevice@20. Callbacks are
 *   __stdcall too (MEDIACONTROL_CALLBACK). Elsewhere they are plain C
 *   functions with default visibility under their own names.
 */
#ifndef MEDIACONTROL_API_MEDIACONTROL_PLAYER_H
#define MEDIACONTROL_API_MEDIACONTROL_PLAYER_H

#include "api/mediacontrol.h"

#ifndef __cplusplus
#include <uchar.h>
#endif

/* A player of the module's table; 0 is no player. */
typedef uint32_t MediaPlayerHandle;
/* A native window (HWND). */
typedef void* MediaPlayerWindow;

/* Results of the functions that have none of their own. */
#define MEDIAPLAYER_OK 0
/* 0, a handle never given out, or a released one: nothing was done. */
#define MEDIAPLAYER_INVALID_HANDLE (-1)
/* The control raised an error (out of memory, no free callback entry
 * point); the step was not done. */
#define MEDIAPLAYER_FAILED (-2)

/* ---- Callbacks ---- */

/* Play status or device status of a channel (video library's threads). */
typedef void(MEDIACONTROL_CALLBACK* MediaPlayerStatusCallback)(int32_t channel, int32_t status);
/* A library error: its code and description (may be null). */
typedef void(MEDIACONTROL_CALLBACK* MediaPlayerErrorCallback)(int32_t status,
                                                              const char16_t* fileName);
/* Once a second while playing (timer pool thread): the frame's UTC offset
 * in minutes and its time text. */
typedef void(MEDIACONTROL_CALLBACK* MediaPlayerFrameCallback)(int32_t timeZone,
                                                              const char16_t* frameRendered);

/* ---- Life ---- */

/* The control's constructor: registers the window class, copies the texts
 * and gives the device's data to a new session. No window yet. targetDate
 * (the library's time text) is read only when isLivePlay is 0. Returns 0
 * when the control could not be made. */
MEDIACONTROL_API(MediaPlayerHandle)
MediaPlayerCreate(int32_t deviceType, const char16_t* deviceIP, int32_t devicePort,
                  const char16_t* userName, const char16_t* password, int32_t lchannel,
                  const char16_t* targetDate, int32_t isLivePlay, int32_t enableAudio);
/* The four callbacks (each may be null); call before MediaPlayerBuildWindow.
 * Calling it again before the build replaces all four. */
MEDIACONTROL_API(int32_t)
MediaPlayerSetDelegate(MediaPlayerHandle player, MediaPlayerStatusCallback playStatus,
                       MediaPlayerStatusCallback deviceStatus, MediaPlayerFrameCallback playFrame,
                       MediaPlayerErrorCallback errorStatus);
/* Creates the video window as a child of parent, starts playback on it and
 * the once-a-second frame time; returns the child window, null when none
 * was built (failures are logged). Once in a player's life. */
MEDIACONTROL_API(MediaPlayerWindow)
MediaPlayerBuildWindow(MediaPlayerHandle player, MediaPlayerWindow parent);
/* Stops the timers, closes the session, releases the texts and, when window
 * is the player's own, destroys it (as the host base's DestroyWindowCore). */
MEDIACONTROL_API(int32_t)
MediaPlayerDestroyWindow(MediaPlayerHandle player, MediaPlayerWindow window);
/* Disposes the control: what DestroyWindowCore does, also when no window
 * was built. The handle stays valid (every command then does nothing) until
 * MediaPlayerRelease. */
MEDIACONTROL_API(int32_t) MediaPlayerDispose(MediaPlayerHandle player);
/* Disposes the control when it was not, frees it and the handle. After it
 * returns no callback of the player is called. */
MEDIACONTROL_API(int32_t) MediaPlayerRelease(MediaPlayerHandle player);

/* ---- Commands (forwarded to the session; after Dispose they do nothing) ---- */

MEDIACONTROL_API(int32_t) MediaPlayerIsNVRConnected(MediaPlayerHandle player);
MEDIACONTROL_API(int32_t)
MediaPlayerSetDisplaySize(MediaPlayerHandle player, int32_t width, int32_t height);
/* Archive playback of lchannel from targetDate (the library's time text). */
MEDIACONTROL_API(int32_t)
MediaPlayerPlayArchive(MediaPlayerHandle player, int32_t lchannel, const char16_t* targetDate);
/* Pause and resume, in turn. */
MEDIACONTROL_API(int32_t) MediaPlayerPlay(MediaPlayerHandle player);
MEDIACONTROL_API(int32_t) MediaPlayerFastForward(MediaPlayerHandle player, int32_t lspeed);
MEDIACONTROL_API(int32_t) MediaPlayerRewind(MediaPlayerHandle player, int32_t lspeed);
MEDIACONTROL_API(int32_t) MediaPlayerNextFrame(MediaPlayerHandle player);
MEDIACONTROL_API(int32_t) MediaPlayerPreviousFrame(MediaPlayerHandle player);
MEDIACONTROL_API(int32_t) MediaPlayerSeek(MediaPlayerHandle player, const char16_t* targetDate);
/* 2 while playing; -1 before the first status and without a session. */
MEDIACONTROL_API(int32_t) MediaPlayerGetPlayStatus(MediaPlayerHandle player);
/* The library's results, unchanged; -1 without a session. */
MEDIACONTROL_API(int32_t)
MediaPlayerSetAudioSendVolume(MediaPlayerHandle player, int32_t mute, int32_t value);
MEDIACONTROL_API(int32_t)
MediaPlayerSetAudioRcvVolume(MediaPlayerHandle player, int32_t mute, int32_t value);
/* Saves the current frame as JPEG (isJpegFormat nonzero) or BMP. */
MEDIACONTROL_API(int32_t)
MediaPlayerSnapShot(MediaPlayerHandle player, int32_t isJpegFormat, const char16_t* fileName);

/* ---- Device probe ---- */

/* Whether the device answers (1) or not (0), through a session of its own
 * made and freed in the call. Any thread; no player needed. */
MEDIACONTROL_API(int32_t)
MediaPlayerTestDevice(int32_t deviceType, const char16_t* deviceIP, int32_t devicePort,
                      const char16_t* userName, const char16_t* passWord);

#endif /* MEDIACONTROL_API_MEDIACONTROL_PLAYER_H */
