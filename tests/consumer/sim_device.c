/* Builds the temporary surroundings a test host needs and removes them again. Setup makes a unique
   folder first, because the password, the directory tree and the device file all follow from or go
   with it, and sets the environment variables last, once the paths they name exist. The caller's
   SimDevice carries the folder and password from setup to teardown, which needs only the folder.
   The feature macros have to come before the first system header to make calls such as mkdtemp,
   setenv and nftw visible. */
#define _POSIX_C_SOURCE 200809L
#define _XOPEN_SOURCE 700
#include "sim_device.h"

#include <errno.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Ten random bytes become 20 hex digits, so size must be at least 21 with the terminator, which is
   just what SimDevice holds. */
static int RandomPassword(char* password, size_t size) {
    unsigned char bytes[10];
    FILE* random = fopen("/dev/urandom", "rb");
    if (random == NULL) {
        return -1;
    }
    const size_t got = fread(bytes, 1, sizeof bytes, random);
    fclose(random);
    if (got != sizeof bytes || size < 2 * sizeof bytes + 1) {
        return -1;
    }
    for (size_t i = 0; i < sizeof bytes; ++i) {
        /* Writes two digits and a terminator, which the next round overwrites: byte 10 gives "0a".
           The last terminator lands at index 20. */
        snprintf(password + 2 * i, 3, "%02x", bytes[i]);
    }
    return 0;
}

static int MakeFolder(const char* parent, const char* name, char* path, size_t size) {
    /* snprintf returns the length it needed, so a result of size or more means a cut-off path,
       which is refused before a wrong folder is made. */
    if (snprintf(path, size, "%s/%s", parent, name) >= (int)size) {
        return -1;
    }
    return mkdir(path, 0700) == 0 || errno == EEXIST ? 0 : -1;
}

int SimDeviceSetUp(struct SimDevice* device) {
    const char* tmp = getenv("TMPDIR");
    snprintf(device->folder, sizeof device->folder, "%s/mediacontrol-consumer-XXXXXX",
             tmp != NULL && tmp[0] != '\0' ? tmp : "/tmp");
    /* mkdtemp replaces the X's in place, so from here on folder holds the real path. A template
       cut short by a long TMPDIR no longer ends in six X's and fails here. */
    if (mkdtemp(device->folder) == NULL ||
        RandomPassword(device->password, sizeof device->password) != 0) {
        perror("sim device: temporary folder or password");
        return -1;
    }

    /* Drive C, with the log's folder C:\Temp\Logs\Nuvalo made. */
    char drive[300], temp[320], logs[340], nuvalo[360];
    /* Each call builds on the path the one before it wrote, and || stops at the first failure, so
       no folder is tried without its parent. */
    if (MakeFolder(device->folder, "drive_c", drive, sizeof drive) != 0 ||
        MakeFolder(drive, "Temp", temp, sizeof temp) != 0 ||
        MakeFolder(temp, "Logs", logs, sizeof logs) != 0 ||
        MakeFolder(logs, "Nuvalo", nuvalo, sizeof nuvalo) != 0) {
        perror("sim device: drive C");
        return -1;
    }

    char devices[300];
    snprintf(devices, sizeof devices, "%s/devices.json", device->folder);
    FILE* file = fopen(devices, "w");
    if (file == NULL) {
        perror("sim device: devices.json");
        return -1;
    }
    fprintf(file,
            "{\"devices\": [{\"type\": %d, \"address\": \"%s\", \"port\": %d,\n"
            "  \"userName\": \"%s\", \"password\": \"%s\",\n"
            "  \"channels\": [{\"number\": %d, \"recordings\": [{\"start\": \"%s\", \"end\": "
            "\"%s\"}]}]}]}\n",
            SIM_DEVICE_TYPE, SIM_DEVICE_ADDRESS, SIM_DEVICE_PORT, SIM_DEVICE_USER, device->password,
            SIM_DEVICE_CHANNEL, SIM_RECORDING_START, SIM_RECORDING_END);
    /* Output is buffered, so a full disk may show only when the file is closed. */
    if (fclose(file) != 0) {
        perror("sim device: devices.json");
        return -1;
    }
    /* Read by the libraries at their first lookup: set before any thread
     * of theirs runs. */
    if (setenv("VIDREX_SIM_DEVICES", devices, 1) != 0 ||
        setenv("WIN32_STANDIN_DRIVE_C", drive, 1) != 0) {
        perror("sim device: environment");
        return -1;
    }
    return 0;
}

static int RemoveEntry(const char* path, const struct stat* status, int kind, struct FTW* walk) {
    (void)status;
    (void)kind;
    (void)walk;
    return remove(path);
}

void SimDeviceTearDown(const struct SimDevice* device) {
    /* FTW_DEPTH visits a folder after its contents, so remove finds it empty. FTW_PHYS does not
       follow symbolic links, which keeps the deletion inside this folder. A non-zero result from
       RemoveEntry ends the walk. */
    nftw(device->folder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}
