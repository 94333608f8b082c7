/* A C host of the installed module's clip export: logs in to the simulated
 * recorder, downloads two recorded seconds into an MP4 file and checks the
 * file. Prints one result line; exits non-zero on failure. */
#define _POSIX_C_SOURCE 200809L
#include <stdatomic.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>

#include <mediacontrol/mediacontrol.h>
#include "sim_device.h"

static atomic_int downloadStatus = -100; /* no status yet */
static atomic_int errors = 0;

static void MEDIACONTROL_CALLBACK OnError(int32_t error, const char* description) {
    fprintf(stderr, "export host: library error %d: %s\n", (int)error,
            description != NULL ? description : "(none)");
    atomic_fetch_add(&errors, 1);
}

static void MEDIACONTROL_CALLBACK OnDevice(int32_t channel, int32_t status) {
    (void)channel;
    (void)status;
}

static void MEDIACONTROL_CALLBACK OnDownload(int32_t status, const char* fileName) {
    (void)fileName;
    atomic_store(&downloadStatus, status);
}

static void Sleep10ms(void) {
    const struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, NULL);
}

/* Polls for up to 30 s. */
static int WaitForOpen(void) {
    for (int i = 0; i < 3000; ++i) {
        if (MediaExportOpenSuccess()) {
            return 1;
        }
        Sleep10ms();
    }
    return 0;
}

static int WaitForEnd(void) {
    for (int i = 0; i < 3000; ++i) {
        /* 100 done, -1 failed, -2 cancelled; -100 is this host's "none yet". */
        const int status = atomic_load(&downloadStatus);
        if (status == 100 || status == -1 || status == -2) {
            return status;
        }
        Sleep10ms();
    }
    return atomic_load(&downloadStatus);
}

int main(void) {
    struct SimDevice device;
    if (SimDeviceSetUp(&device) != 0) {
        return 1;
    }
    char clip[300];
    snprintf(clip, sizeof clip, "%s/clip.mp4", device.folder);

    MediaExportInitialize(OnError, OnDevice, OnDownload);
    MediaExportSetupDevice(SIM_DEVICE_CHANNEL, SIM_DEVICE_TYPE, SIM_DEVICE_ADDRESS, SIM_DEVICE_PORT,
                           SIM_DEVICE_USER, device.password);
    int status = -100;
    const int opened = WaitForOpen();
    if (opened) {
        MediaExport("2024-03-07 12:00:00", "2024-03-07 12:00:02", 0, 0, clip);
        status = WaitForEnd();
    }
    MediaExportDispose();

    struct stat file;
    const long long size = stat(clip, &file) == 0 ? (long long)file.st_size : -1;
    SimDeviceTearDown(&device);
    if (!opened || status != 100 || size <= 0 || atomic_load(&errors) != 0) {
        printf("export host: FAILED (opened %d, last status %d, clip %lld bytes, %d error(s))\n",
               opened, status, size, atomic_load(&errors));
        return 1;
    }
    printf("export host: OK, a clip of %lld bytes\n", size);
    return 0;
}
