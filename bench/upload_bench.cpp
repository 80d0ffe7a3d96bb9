// upload_bench: the upload of a whole KRX drive of the sample workbook from the simulated bus,
// paced at 19200 baud, through the tool's own wiring. Prints the time, the requests and the
// ratio to the floor: per request its line time (11 bits a character), the inter-byte limit
// that ends the reply and the 15 ms quiet time.
//
// usage: upload_bench [RUNS]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "exchange_floor.h"
#include "files/param_upload.h"
#include "nodes/node_table.h"
#include "paced_drive.h"
#include "scripted_ui.h"
#include "shell/app_context.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

int Main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    ScriptedUi ui;
    auto drive = PacedDrive::Start(ui);
    if (!drive) return 2;
    AppContext& app = drive->App();
    sim::SimBus* bus = &drive->Bus();
    bool done = false;
    app.Upload().ListenFinished([&done](bool written) { done = written; });
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("upload-bench-" + std::to_string(getpid()) + ".krxg"))
                                 .string();

    for (int run = 0; run < runs; ++run) {
        app.PageTable().BindNode(0);
        app.PageTable().BindNode(1);
        const size_t before = bus->Requests().size();
        done = false;
        ui.AnswerSaveFileName(path);
        const auto start = std::chrono::steady_clock::now();
        app.Upload().OnUpload();
        do {
            ui.RunPosted();
        } while (app.Engine().RunOnePass() || app.Progress().OperationInProgress());
        ui.RunPosted();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (!done) {
            std::fprintf(stderr, "upload_bench: the upload failed\n");
            return 1;
        }
        const std::vector<sim::SimRequest> requests = bus->Requests();
        double floor = 0;
        for (size_t i = before; i < requests.size(); ++i) {
            const size_t reply = 5 + 2 * static_cast<size_t>(requests[i].word);
            floor += ExchangeFloorMs(8, reply);
        }
        std::printf(
            "upload of a KRX drive at 19200 baud: %.0f ms, %zu requests, floor %.0f ms, "
            "ratio %.3f\n",
            ms, requests.size() - before, floor, ms / floor);
    }
    std::filesystem::remove(path);
    return 0;
}

}  // namespace

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
