// Each clip export function runs with this module's framework state
// current, and gives the caller's state back on return, also when an
// exception passes through.
#include <functional>
#include <stdexcept>

#include "export/export_fixture.h"
#include "platform/afx/module_state.h"

namespace export_test {
namespace {

using fakes::Recorder;

struct Row {
    const char* function;
    const char* libraryCall;  // a call the function makes on the video object
    bool needsExporter;
    std::function<void()> call;
};

std::vector<Row> Rows() {
    return {
        {"MediaExportInitialize", "Op44", false,
         [] { MediaExportInitialize(OnHostError, OnHostDevice, OnHostDownload); }},
        {"MediaExportSetupDevice", "SetIPAddress", true,
         [] { MediaExportSetupDevice(2, 1, "10.0.0.5", 554, "admin", "secret"); }},
        {"MediaExportOpenSuccess", "GetOpenStatus", true, [] { MediaExportOpenSuccess(); }},
        {"MediaExport", "MP4Download", true,
         [] { MediaExport("2024-03-07 13:00:00", "2024-03-07 13:05:00", 1, 0, "/a.mp4"); }},
        {"MediaExportCancel", "MP4Download", true, [] { MediaExportCancel(); }},
        {"MediaExportDispose", "Close", true, [] { MediaExportDispose(); }},
    };
}

class ExportModuleStateTest : public ExportTest {
  protected:
    // The state a host thread would have current when it calls in.
    AFX_MODULE_STATE hostState_{"host"};
};

TEST_F(ExportModuleStateTest, EachFunctionRunsInTheModulesStateAndRestoresTheCallers) {
    ASSERT_NE(&hostState_, AfxGetStaticModuleState());
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.function);
        Recorder::Get().Reset();
        if (row.needsExporter) {
            MediaExportInitialize(OnHostError, OnHostDevice, OnHostDownload);
        }
        int seen = 0;
        AFX_MODULE_STATE* inside = nullptr;
        Recorder::Get().OnCall(row.libraryCall, [&] {
            ++seen;
            inside = AfxGetModuleState();
        });
        {
            AFX_MAINTAIN_STATE2 host(&hostState_);
            row.call();
            EXPECT_EQ(AfxGetModuleState(), &hostState_);
        }
        EXPECT_GE(seen, 1);
        EXPECT_EQ(inside, AfxGetStaticModuleState());
        Recorder::Get().OnCall(row.libraryCall, [] {});
        MediaExportDispose();
    }
}

TEST_F(ExportModuleStateTest, CallersStateIsBackWhenAnExceptionPassesThrough) {
    // Dispose is left out: its library calls run in a destructor, where an
    // exception ends the process.
    for (const Row& row : Rows()) {
        if (std::string(row.function) == "MediaExportDispose") {
            continue;
        }
        SCOPED_TRACE(row.function);
        Recorder::Get().Reset();
        if (row.needsExporter) {
            MediaExportInitialize(OnHostError, OnHostDevice, OnHostDownload);
        }
        Recorder::Get().OnCall(row.libraryCall, [] { throw std::runtime_error("library failed"); });
        {
            AFX_MAINTAIN_STATE2 host(&hostState_);
            EXPECT_THROW(row.call(), std::runtime_error);
            EXPECT_EQ(AfxGetModuleState(), &hostState_);
        }
        Recorder::Get().OnCall(row.libraryCall, [] {});
        MediaExportDispose();
    }
}

}  // namespace
}  // namespace export_test
