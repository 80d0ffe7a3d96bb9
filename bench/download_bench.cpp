// download_bench: the download of a file into a whole KRX drive of the sample workbook whose
// values differ from the file's in 10 parameters, on the simulated bus paced at 19200 baud,
// through the tool's own wiring. The file comes from an upload of the same drive. Prints the
// time, the requests and the ratio to the floor (as upload_bench counts it) of the whole
// download, of its read phase and of its write phase. The read phase ends when the window
// thread opens the write phase's progress window ("下载的进度").
//
// usage: download_bench [RUNS], RUNS 1..200 (3 when not given)
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/register_map.h"
#include "config/function_code_table.h"
#include "exchange_floor.h"
#include "files/file_import.h"
#include "files/param_download.h"
#include "files/param_upload.h"
#include "nodes/node_table.h"
#include "paced_drive.h"
#include "params/param_value_table.h"
#include "scripted_ui.h"
#include "shell/app_context.h"
#include "sim/sim_bus.h"

namespace vantaro {

namespace {

constexpr uint8_t kNode = PacedDrive::kNode;
constexpr uint32_t kKrx = PacedDrive::kType;
constexpr size_t kChanges = 10;
constexpr int kMaxRuns = 200;
// The progress event the ScriptedUi records when the write phase's window opens; watch compares
// events to it exactly.
constexpr const char* kWriteTitle = "title:下载的进度";

// Milliseconds from start to end as a double.
double Since(std::chrono::steady_clock::time_point start,
             std::chrono::steady_clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// One parameter the bench alters: its group and position in the table, its register, the value the
// file holds and the neighbouring value written to the drive before each run, so that the download
// has to write it back.
struct Change {
    int group = 0;
    int position = 0;
    uint16_t reg = 0;
    uint16_t file = 0;
    uint16_t changed = 0;
};

// Requests of one phase sorted by function code, and the sum of their exchange floors.
struct PhaseFigures {
    size_t reads = 0;
    size_t writes = 0;
    size_t others = 0;
    double floor = 0;
};

// Counts requests in [first, end), clipped to the log's size. Each request is taken as 8
// characters. A read's reply is 5 + 2 * word characters: with word 16 that is 37, and
// ExchangeFloorMs(8, 37) gives 11 * 45 * 1000 / 19200 + 16 + 15, about 56.8 ms. A write's reply is
// its 8-character echo, and any other function is also counted as 8.
PhaseFigures Count(const std::vector<sim::SimRequest>& requests, size_t first, size_t end) {
    PhaseFigures figures;
    for (size_t i = first; i < end && i < requests.size(); ++i) {
        const sim::SimRequest& request = requests[i];
        size_t reply = 0;
        if (request.function == kFunctionRead) {
            ++figures.reads;
            reply = 5 + 2 * static_cast<size_t>(request.word);
        } else if (request.function == kFunctionWrite) {
            ++figures.writes;
            reply = 8;  // the echo of the request
        } else {
            ++figures.others;
            reply = 8;
        }
        figures.floor += ExchangeFloorMs(8, reply);
    }
    return figures;
}

// Fills minimum and maximum only when neither bound is relative; returns false when a bound is
// relative or when minimum exceeds maximum.
bool AbsoluteBounds(const FunctionCodeDef& def, int32_t& minimum, int32_t& maximum) {
    if (def.minBound.relative != 0 || def.maxBound.relative != 0) return false;
    minimum = static_cast<int32_t>(def.minBound.value);
    maximum = static_cast<int32_t>(def.maxBound.value);
    return minimum <= maximum;
}

// Writable read level 0 parameters of registers of their own whose file value the drive
// accepts, spread over the table so that the writes cross groups.
std::vector<Change> ChooseChanges(const FunctionCodeTable& table, const ParamValueTable& file) {
    // The first pass counts how many table entries share each register address. The second pass
    // keeps only addresses with a count of 1, so writing the register changes exactly one
    // parameter.
    std::vector<int> addressUses(0x10000, 0);
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < table.GetCount(g); ++i) {
            const FunctionCodeDef* def = table.Find(g, i);
            if (def != nullptr && def->address <= 0xFFFF) ++addressUses[def->address];
        }
    }
    std::vector<Change> candidates;
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < table.GetCount(g); ++i) {
            const FunctionCodeDef* def = table.Find(g, i);
            int32_t minimum = 0;
            int32_t maximum = 0;
            // The entry must be read level 0 with a modify level below 2, have an address that
            // fits 16 bits and used once, and have absolute bounds.
            if (def == nullptr || def->readLevel != 0 || def->modifyLevel >= 2 ||
                def->address > 0xFFFF || addressUses[def->address] != 1 ||
                !AbsoluteBounds(*def, minimum, maximum)) {
                continue;
            }
            const int32_t value = file.GetValue(g, i).value;
            // A fixed range (minimum == maximum) leaves no other value to write. Otherwise the
            // change is value + 1, or value - 1 at the top: 50 in 0..100 becomes 51, and 100
            // becomes 99.
            if (value < minimum || value > maximum || minimum == maximum) continue;
            const int32_t changed = value < maximum ? value + 1 : value - 1;
            // The changed value has to fit a 16-bit register, as signed or unsigned.
            if (changed < -32768 || changed > 0xFFFF) continue;
            candidates.push_back({g, i, static_cast<uint16_t>(def->address),
                                  static_cast<uint16_t>(value), static_cast<uint16_t>(changed)});
        }
    }
    std::vector<Change> chosen;
    // Ten picks spread evenly from the first candidate to the last. The index is k * (n - 1) / 9,
    // so 100 candidates give 0, 11, 22 and so on up to 99. The picks stay in table order.
    if (candidates.size() < kChanges) return chosen;
    for (size_t k = 0; k < kChanges; ++k) {
        chosen.push_back(candidates[k * (candidates.size() - 1) / (kChanges - 1)]);
    }
    return chosen;
}

// Every parameter the file holds, read levels 0 and 1, as the drive holds it now.
bool DriveEqualsFile(sim::SimBus& bus, const FunctionCodeTable& table,
                     const ParamValueTable& file) {
    // Every mismatch is printed before the result is returned. The file's value is cut to 16 bits,
    // so a negative value compares as its unsigned register form, and a register that cannot be
    // read prints as -1.
    bool equal = true;
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < table.GetCount(g); ++i) {
            const FunctionCodeDef* def = table.Find(g, i);
            if (def == nullptr || def->readLevel == kHiddenReadLevel || def->address > 0xFFFF)
                continue;
            const std::optional<uint16_t> drive =
                bus.ReadRegister(kNode, static_cast<uint16_t>(def->address));
            const auto want = static_cast<uint16_t>(file.GetValue(g, i).value);
            if (!drive || *drive != want) {
                std::fprintf(stderr,
                             "download_bench: P%X.%02d is %d on the drive, %u in the file\n", g,
                             def->subCode, drive ? static_cast<int>(*drive) : -1, want);
                equal = false;
            }
        }
    }
    return equal;
}

int Main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    // The bus keeps its latest 10000 requests, by which the phases are counted.
    if (runs < 1 || runs > kMaxRuns) {
        std::fprintf(stderr, "usage: download_bench [RUNS], RUNS 1..%d\n", kMaxRuns);
        return 2;
    }
    ScriptedUi ui;
    auto drive = PacedDrive::Start(ui);
    if (!drive) return 2;
    AppContext& app = drive->App();
    sim::SimBus* bus = &drive->Bus();
    const FunctionCodeTable& table = app.Tables().functionCodes[kKrx];
    // Drives the engine on this thread until no pass has work and no operation is in progress,
    // then runs what the last pass posted.
    const auto pump = [&app, &ui] {
        do {
            ui.RunPosted();
        } while (app.Engine().RunOnePass() || app.Progress().OperationInProgress());
        ui.RunPosted();
    };

    // The process id in the name keeps benches that run at the same time from sharing a file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("download-bench-" + std::to_string(getpid()) + ".krxg"))
                                 .string();
    bool uploaded = false;
    // The upload reports whether it wrote the file; anything else counts as a failure.
    app.Upload().ListenFinished([&uploaded](bool written) { uploaded = written; });
    app.PageTable().BindNode(0);
    app.PageTable().BindNode(kNode);
    ui.AnswerSaveFileName(path);
    app.Upload().OnUpload();
    pump();
    if (!uploaded) {
        std::fprintf(stderr, "download_bench: the upload of the file failed\n");
        return 1;
    }

    // The uploaded file is opened and the answered selection makes kNode the target. The file is
    // removed once it has been loaded, and both the load and the target are checked afterwards.
    FileImport& fileImport = app.Import();
    ui.AnswerOpenFileName(path);
    fileImport.OnChooseFile();
    ui.AnswerSelection({kNode});
    fileImport.OnChooseNode();
    std::filesystem::remove(path);
    if (!fileImport.FileLoaded() || fileImport.TargetNode() != kNode) {
        std::fprintf(stderr, "download_bench: the file or the target was refused\n");
        return 1;
    }
    const std::vector<Change> changes = ChooseChanges(table, app.FileTable());
    if (changes.size() != kChanges) {
        std::fprintf(stderr, "download_bench: fewer than %zu parameters to change\n", kChanges);
        return 1;
    }
    std::printf("changed on the drive before each run:");
    for (const Change& change : changes) {
        std::printf(" P%X.%02d(0x%04X) %u->%u", change.group,
                    table.Find(change.group, change.position)->subCode, change.reg, change.file,
                    change.changed);
    }
    std::printf("\nread phase ends when the window thread opens \"下载的进度\"\n");

    std::optional<DownloadSummary> summary;
    fileImport.ListenFinished([&summary](const DownloadSummary& done) { summary = done; });
    for (int run = 0; run < runs; ++run) {
        // The same ten registers are set away from the file before every run, so every run finds
        // the same differences to write.
        for (const Change& change : changes) {
            if (bus->SetRegister(kNode, change.reg, change.changed) != 0) return 2;
        }
        summary.reset();
        // Log sizes taken here mark where this run's requests and progress events begin.
        const size_t before = bus->Requests().size();
        const size_t eventsBefore = ui.ProgressEvents().size();
        std::optional<std::chrono::steady_clock::time_point> readEnd;
        size_t readRequests = 0;
        const auto start = std::chrono::steady_clock::now();
        fileImport.OnDownload();
        // Checked between passes, when no request is on the line.
        const auto watch = [&] {
            // Only the first time the title appears is kept: it records the time and the request
            // count that split the two phases.
            if (readEnd) return;
            const std::vector<std::string> events = ui.ProgressEvents();
            for (size_t i = eventsBefore; i < events.size(); ++i) {
                if (events[i] != kWriteTitle) continue;
                readEnd = std::chrono::steady_clock::now();
                readRequests = bus->Requests().size();
                return;
            }
        };
        do {
            ui.RunPosted();
            watch();
        } while (app.Engine().RunOnePass() || app.Progress().OperationInProgress());
        ui.RunPosted();
        const auto end = std::chrono::steady_clock::now();

        // The run must complete, write exactly ten parameters and have seen the write phase begin.
        if (!summary || !summary->completed || summary->writes.size() != kChanges || !readEnd) {
            std::fprintf(stderr, "download_bench: the download did not write %zu parameters\n",
                         kChanges);
            return 1;
        }
        // The writes must come in the order of the chosen changes, which is table order.
        for (size_t k = 0; k < kChanges; ++k) {
            const ParamDifference& write = summary->writes[k];
            if (write.group != changes[k].group || write.position != changes[k].position) {
                std::fprintf(stderr, "download_bench: write %zu was P%X position %d\n", k,
                             write.group, write.position);
                return 1;
            }
        }
        if (!DriveEqualsFile(*bus, table, app.FileTable())) return 1;

        const std::vector<sim::SimRequest> requests = bus->Requests();
        // Requests logged before the split count as the read phase and the rest as the write
        // phase. The read phase may hold no writes, the write phase no reads and exactly ten
        // writes, and neither phase any other function.
        const PhaseFigures read = Count(requests, before, readRequests);
        const PhaseFigures write = Count(requests, readRequests, requests.size());
        if (read.writes != 0 || write.reads != 0 || write.writes != kChanges ||
            read.others + write.others != 0) {
            std::fprintf(stderr, "download_bench: requests out of place\n");
            return 1;
        }
        // Each ratio is elapsed time over the floor: 1200 ms against a 1000 ms floor prints 1.200.
        // The request total is reads plus writes, since other functions were checked to be absent.
        const double totalMs = Since(start, end);
        const double readMs = Since(start, *readEnd);
        const double writeMs = Since(*readEnd, end);
        const double floor = read.floor + write.floor;
        std::printf(
            "run %d, download of a KRX drive with %zu differences at 19200 baud: "
            "total %.0f ms, %zu requests, floor %.0f ms, ratio %.3f; "
            "read phase %.0f ms, %zu requests, floor %.0f ms, ratio %.3f; "
            "write phase %.0f ms, %zu requests, floor %.0f ms, ratio %.3f\n",
            run + 1, kChanges, totalMs, read.reads + write.writes, floor, totalMs / floor, readMs,
            read.reads, read.floor, readMs / read.floor, writeMs, write.writes, write.floor,
            writeMs / write.floor);
    }
    return 0;
}

}  // namespace

}  // namespace vantaro

int main(int argc, char** argv) {
    return vantaro::Main(argc, argv);
}
