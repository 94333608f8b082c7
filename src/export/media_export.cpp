// The six flat clip export functions and the one exporter behind them.
#include <memory>

#include <mediacontrol/mediacontrol.h>
#include "export/export_clip.h"
#include "platform/afx/afx.h"

namespace {

// The current exporter, or none. The holder is never destroyed: an exporter
// that the host leaves undisposed at exit is left to the process's end
// rather than torn down while the libraries it calls tear themselves down.
std::unique_ptr<ExportClip>& exportClip = *new std::unique_ptr<ExportClip>;

}  // namespace

MEDIACONTROL_API(void)
MediaExportInitialize(ErrorStatusCallback errorStatus, DeviceStatusCallback deviceStatus,
                      MP4DownloadStatusCallback mp4DownloadStatus) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    // A previous exporter would otherwise live on unreachable, its video
    // object and sink still calling the host.
    exportClip.reset();
    exportClip = std::make_unique<ExportClip>(errorStatus, deviceStatus, mp4DownloadStatus);
}

MEDIACONTROL_API(void)
MediaExportSetupDevice(int32_t lChanel, int32_t deviceType, const char* cameraIP,
                       int32_t cameraPort, const char* userName, const char* passWord) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    if (exportClip) {
        exportClip->SetDevice(lChanel, deviceType, cameraIP, cameraPort, userName, passWord);
    }
}

static_assert(sizeof(bool) == 1, "the host reads the open status as one byte, 1 or 0");

MEDIACONTROL_API(bool) MediaExportOpenSuccess(void) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    return exportClip && exportClip->IsOpenSuccess();
}

MEDIACONTROL_API(void)
MediaExport(const char* startTime, const char* endTime, int32_t videoFormat, int32_t isDst,
            const char* fileName) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    if (exportClip) {
        // The host learns how the download goes through its callbacks only.
        exportClip->Export(startTime, endTime, static_cast<VIDEO_FORMAT>(videoFormat), isDst,
                           fileName);
    }
}

MEDIACONTROL_API(void) MediaExportCancel(void) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    if (exportClip) {
        exportClip->Cancel();
    }
}

MEDIACONTROL_API(void) MediaExportDispose(void) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    exportClip.reset();
}
