// Each clip export function runs with this module's framework state
// current, and gives the caller's state back on return, also when an
// exception passes through.
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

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

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.function;
}

class ExportModuleStateTest : public ExportTest, public ::testing::WithParamInterface<Row> {
  protected:
    // The state a host thread would have current when it calls in.
    AFX_MODULE_STATE hostState_{"host"};
};

TEST_P(ExportModuleStateTest, TheFunctionRunsInTheModulesStateAndRestoresTheCallers) {
    const Row& row = GetParam();
    ASSERT_NE(&hostState_, AfxGetStaticModuleState());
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
}

// Dispose is left out: its library calls run in a destructor, where an
// exception ends the process.
std::vector<Row> RowsThatMayThrow() {
    std::vector<Row> rows = Rows();
    std::erase_if(rows,
                  [](const Row& row) { return std::string(row.function) == "MediaExportDispose"; });
    return rows;
}

class ExportModuleStateThrowTest : public ExportModuleStateTest {};

TEST_P(ExportModuleStateThrowTest, CallersStateIsBackWhenAnExceptionPassesThrough) {
    const Row& row = GetParam();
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
}

std::string FunctionName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.function;
}

INSTANTIATE_TEST_SUITE_P(FlatFunctions, ExportModuleStateTest, ::testing::ValuesIn(Rows()),
                         FunctionName);
INSTANTIATE_TEST_SUITE_P(FlatFunctions, ExportModuleStateThrowTest,
                         ::testing::ValuesIn(RowsThatMayThrow()), FunctionName);

}  // namespace
}  // namespace export_test
