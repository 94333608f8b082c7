/* A C host with three players: each player's callbacks find its own record
 * through the context they are given, and check that what they are told
 * belongs to that player. */
#include "context_host.h"

#include <stdatomic.h>
#include <stdlib.h>

/* What one player's callbacks know of it, passed to them as their context. A handle of 0 means the
   player was not created. The two arrays are indexed by the kind of callback and are atomic
   because callbacks write them while the host's user reads. */
struct PlayerRecord {
    struct ContextHost* host;
    MediaPlayerHandle handle;
    int32_t channel;
    int archive;
    atomic_int counts[4];
    atomic_int last[4];
};

struct ContextHost {
    struct PlayerRecord players[kContextPlayers];
    /* Borrowed from the caller's device description and not copied, so it must stay valid until
       the host is stopped. */
    const char16_t* archivePrefix;
    /* Counts each callback whose context, channel or frame time does not fit its player. */
    atomic_int strays;
};

/* The host running, only to check that a context names one of its players:
 * the callbacks themselves find everything through the context. */
static struct ContextHost* running;

/* The record the context names, or null (counted as a stray) when it names
 * none of the running host's players. */
static struct PlayerRecord* Known(void* context) {
    /* Compares addresses only, so a foreign pointer is never dereferenced. */
    for (int i = 0; i < kContextPlayers; ++i) {
        if (context == &running->players[i]) {
            return (struct PlayerRecord*)context;
        }
    }
    atomic_fetch_add(&running->strays, 1);
    return NULL;
}

static void Count(struct PlayerRecord* record, int kind, int32_t value) {
    /* The value is stored before the count goes up, so whoever sees the new count reads this value
       or a later one. */
    atomic_store(&record->last[kind], value);
    atomic_fetch_add(&record->counts[kind], 1);
}

/* Returns exactly 0 or 1, which OnFrame relies on. A null text does not match, an empty prefix
   matches any other text, and a text shorter than the prefix fails at its terminating zero, before
   reading past it. */
static int StartsWith(const char16_t* text, const char16_t* prefix) {
    if (text == NULL) {
        return 0;
    }
    for (; *prefix != 0; ++prefix, ++text) {
        if (*text != *prefix) {
            return 0;
        }
    }
    return 1;
}

static void MEDIACONTROL_CALLBACK OnPlayStatus(void* context, int32_t channel, int32_t status) {
    struct PlayerRecord* record = Known(context);
    if (record == NULL) {
        return;
    }
    /* A wrong channel is counted as a stray, but the status is still recorded. */
    if (channel != record->channel) {
        atomic_fetch_add(&record->host->strays, 1);
    }
    Count(record, kContextPlay, status);
}

static void MEDIACONTROL_CALLBACK OnDeviceStatus(void* context, int32_t channel, int32_t status) {
    (void)channel;
    struct PlayerRecord* record = Known(context);
    if (record != NULL) {
        Count(record, kContextDevice, status);
    }
}

static void MEDIACONTROL_CALLBACK OnFrame(void* context, int32_t timeZone,
                                          const char16_t* frameRendered) {
    struct PlayerRecord* record = Known(context);
    if (record == NULL) {
        return;
    }
    /* Both sides are 0 or 1. An archive player must get times with the archive's prefix and a live
       one must not, so 1 against 0 either way round is a stray. */
    if (StartsWith(frameRendered, record->host->archivePrefix) != record->archive) {
        atomic_fetch_add(&record->host->strays, 1);
    }
    Count(record, kContextFrame, timeZone);
}

static void MEDIACONTROL_CALLBACK OnError(void* context, int32_t status, const char16_t* fileName) {
    (void)fileName;
    struct PlayerRecord* record = Known(context);
    if (record != NULL) {
        Count(record, kContextError, status);
    }
}

ContextHost* ContextHostStart(MediaPlayerWindow parent, const struct ContextHostDevice* device,
                              MediaPlayerResult* result) {
    /* Zeroed memory gives each player the handle 0, by which ContextHostStop tells those never
       created. */
    struct ContextHost* host = calloc(1, sizeof *host);
    if (host == NULL) {
        *result = MEDIAPLAYER_ERROR_OUT_OF_MEMORY;
        return NULL;
    }
    host->archivePrefix = device->archivePrefix;
    /* Set before the first delegate, because Known reads it in each callback. */
    running = host;
    const MediaPlayerCallbacks callbacks = {OnPlayStatus, OnDeviceStatus, OnFrame, OnError};
    /* The first two players share a channel, so the channel number cannot tell them apart; only
       the context can. */
    const int32_t channels[kContextPlayers] = {device->channel, device->channel,
                                               device->missingChannel};
    *result = MEDIAPLAYER_OK;
    for (int i = 0; i < kContextPlayers && *result == MEDIAPLAYER_OK; ++i) {
        struct PlayerRecord* record = &host->players[i];
        record->host = host;
        record->channel = channels[i];
        record->archive = i == kContextArchive;
        *result = MediaPlayerCreate(device->type, device->address, device->port, device->userName,
                                    device->password, record->channel,
                                    record->archive ? device->archiveStart : NULL,
                                    record->archive ? 0 : 1, 0, &record->handle);
        if (*result == MEDIAPLAYER_OK) {
            *result = MediaPlayerSetDelegate(record->handle, &callbacks, record);
        }
    }
    /* Windows are built in a second pass, when all three players have their callbacks. */
    for (int i = 0; i < kContextPlayers && *result == MEDIAPLAYER_OK; ++i) {
        MediaPlayerWindow window = NULL;
        *result = MediaPlayerBuildWindow(host->players[i].handle, parent, &window);
    }
    if (*result != MEDIAPLAYER_OK) {
        /* Releases the players made so far. Its own result is dropped, so the caller gets the
           error that stopped the start. */
        ContextHostStop(host);
        return NULL;
    }
    return host;
}

/* Neither index is checked: player must be below kContextPlayers and kind below 4. */
int32_t ContextHostCount(ContextHost* host, int player, int kind) {
    return atomic_load(&host->players[player].counts[kind]);
}

int32_t ContextHostLast(ContextHost* host, int player, int kind) {
    return atomic_load(&host->players[player].last[kind]);
}

int32_t ContextHostStrays(ContextHost* host) {
    return atomic_load(&host->strays);
}

/* Goes on after a failed release, so that each created player is let go, and returns the first
   failure. The records are freed only after the loop, since callbacks may use them until then. The
   host must not be null or used again. */
MediaPlayerResult ContextHostStop(ContextHost* host) {
    MediaPlayerResult first = MEDIAPLAYER_OK;
    for (int i = 0; i < kContextPlayers; ++i) {
        if (host->players[i].handle == 0) {
            continue;
        }
        const MediaPlayerResult released = MediaPlayerRelease(host->players[i].handle);
        if (first == MEDIAPLAYER_OK) {
            first = released;
        }
    }
    /* No callback of a released player comes any more. */
    running = NULL;
    free(host);
    return first;
}
