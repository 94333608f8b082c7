/* What a host of the simulated vendor libraries sets up before the first
 * call into the module: a device file with a password drawn at random for
 * this run, named in VIDREX_SIM_DEVICES, and drive C (where the module's log
 * goes) in a folder of the run's own. Everything lives in one temporary
 * folder. */
#ifndef CONSUMER_SIM_DEVICE_H
#define CONSUMER_SIM_DEVICE_H

#ifdef __cplusplus
extern "C" {
#endif

/* The one simulated recorder of the device file. */
#define SIM_DEVICE_TYPE 1
#define SIM_DEVICE_ADDRESS "192.0.2.10"
#define SIM_DEVICE_PORT 8000
#define SIM_DEVICE_USER "operator"
#define SIM_DEVICE_CHANNEL 1
/* Channel 1 is recorded over this hour. */
#define SIM_RECORDING_START "2024-03-07 12:00:00"
#define SIM_RECORDING_END "2024-03-07 13:00:00"

struct SimDevice {
    char folder[256];  /* the run's temporary folder */
    char password[21]; /* 20 hex digits (the player takes passwords of up to 29 characters) */
};

/* Makes the folder, the device file and drive C. Returns 0 on success, -1
 * with a message on stderr. */
int SimDeviceSetUp(struct SimDevice* device);
/* Removes the folder and everything in it. */
void SimDeviceTearDown(const struct SimDevice* device);

#ifdef __cplusplus
}
#endif

#endif
