/* A C host of the player's flat interface with several players at once,
 * each with a context of its own (context_host.c, compiled as C). The test
 * drives it through these functions and waits on its counts.
 *
 * Threads: ContextHostStart and ContextHostStop on the thread that owns the
 * parent window; the counts from any thread (the callbacks update them on
 * the module's threads). */
#ifndef MEDIACONTROL_TESTS_E2E_CONTEXT_HOST_H
#define MEDIACONTROL_TESTS_E2E_CONTEXT_HOST_H

#include <mediacontrol/mediacontrol_player.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The players, by index: a live one of the device's channel, an archive one
 * of the same channel from archiveStart, and a live one of a channel the
 * device does not have. */
enum ContextHostPlayer { kContextLive = 0, kContextArchive = 1, kContextNoChannel = 2 };
enum { kContextPlayers = 3 };
enum ContextHostKind { kContextPlay = 0, kContextDevice = 1, kContextFrame = 2, kContextError = 3 };

struct ContextHostDevice {
    int32_t type;
    const char16_t* address;
    int32_t port;
    const char16_t* userName;
    const char16_t* password;
    int32_t channel;
    int32_t missingChannel;
    /* Where the archive player starts, and what every frame time of the
     * archive starts with and no live one does ("YYYY-MM-DD HH:"). */
    const char16_t* archiveStart;
    const char16_t* archivePrefix;
};

typedef struct ContextHost ContextHost;

/* Makes the three players, gives each its context, builds their windows
 * under parent. Null when any step failed; *result then says which code. */
ContextHost* ContextHostStart(MediaPlayerWindow parent, const struct ContextHostDevice* device,
                              MediaPlayerResult* result);
/* Callbacks of one kind that reached one player's context. */
int32_t ContextHostCount(ContextHost* host, int player, int kind);
/* The last value of that kind (status, time zone, error code). */
int32_t ContextHostLast(ContextHost* host, int player, int kind);
/* Callbacks whose context was none of the players', or whose values belong
 * to another player (a channel, an archive time) than the context's. */
int32_t ContextHostStrays(ContextHost* host);
/* Releases the players and frees the host; the first failing result, or
 * MEDIAPLAYER_OK. */
MediaPlayerResult ContextHostStop(ContextHost* host);

#ifdef __cplusplus
}
#endif

#endif /* MEDIACONTROL_TESTS_E2E_CONTEXT_HOST_H */
