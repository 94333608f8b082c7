#include "live/source_request.h"

namespace vidrexsdk {

InputRequest RequestFor(const LiveSource& source, const Device& device) {
    InputRequest request;
    if (source.kind == LiveSource::Kind::kCamera) {
        request.kind = InputRequest::Kind::kCamera;
        request.url = CameraUrl(source.address, device.userName, device.password);
        request.udp = source.udp;
    } else {
        request.kind = InputRequest::Kind::kFile;
        request.url = source.address;
    }
    request.timeout = std::chrono::milliseconds(source.timeoutMs);
    return request;
}

std::string ShownSource(const LiveSource& source) {
    return source.kind == LiveSource::Kind::kCamera ? ShownAddress(source.address)
                                                    : std::string(source.address.view());
}

}  // namespace vidrexsdk
