// SPDX-License-Identifier: MIT
// Figures for the polling path, printed and never asserted, each against a reference of the
// same run (medians of several polls):
//  1. per unchanged poll of a 10 KB, 1 MB, 10 MB and 50 MB page, from a server that names
//     versions (ETag, Last-Modified) and from one that does not: bytes read, CPU time, and
//     the longest event-loop stall; the CPU per MB against a plain memory comparison;
//  2. a changed 50 MB page: the longest stall and the memory held, as a multiple of the page;
//  3. an endless and a 1 GB body: the memory held before the size cap ends them.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "common/RegFile.h"
#include "common/platform/qt/QtTransfer.h"
#include "notifier/Notifier.h"
#include "support/FakeNotifierWindow.h"
#include "support/Fakes.h"
#include "support/SiteServer.h"
#include "support/TempDir.h"

namespace {

using namespace vistela;

constexpr double kMB = 1024.0 * 1024.0;

long ProcKb(const char* file, const char* field) {
    std::ifstream status(file);
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}
long StatusKb(const char* field) {
    return ProcKb("/proc/self/status", field);
}
// Bytes this process has read from files and sockets so far.
long long BytesRead() {
    return ProcKb("/proc/self/io", "rchar:");
}
// Starts the peak of resident memory (VmHWM) again from the present.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double CpuMs() {
    return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string Page(std::size_t bytes, char variant = 'a') {
    std::string page;
    page.reserve(bytes);
    while (page.size() < bytes) page += "<p>Une ligne d'information, toujours la même.</p>\n";
    page.resize(bytes);
    page.front() = variant;
    return page;
}

// The reference: comparing two equal texts of `bytes` with memcmp, in ms per MB.
double MemcmpMsPerMB(std::size_t bytes) {
    const std::string a = Page(bytes), b = Page(bytes);
    std::vector<double> runs;
    volatile int sink = 0;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer clock;
        clock.start();
        // The sum keeps the comparison from being optimised away; its sign does not matter.
        // NOLINTNEXTLINE(bugprone-suspicious-string-compare)
        sink = sink + std::memcmp(a.data(), b.data(), bytes);
        runs.push_back(double(clock.nsecsElapsed()) / 1e6 / (double(bytes) / kMB));
    }
    return Median(runs);
}

// Forwards the transfer's states to the notifier and ends the event loop at each.
class Stepper final : public TransferListener {
public:
    explicit Stepper(TransferListener& inner) : inner_(inner) {}
    void OnStateChanged(std::int16_t state) override {
        inner_.OnStateChanged(state);
        last = state;
        loop.quit();
    }
    QEventLoop loop;
    std::int16_t last = 0;

private:
    TransferListener& inner_;
};

// The longest time between two beats of a 1 ms timer.
class StallMeter {
public:
    StallMeter() {
        beat_.setInterval(1);
        QObject::connect(&beat_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        beat_.start();
    }
    double StopMs() {
        beat_.stop();
        return double(longest_) / 1e6;
    }

private:
    QTimer beat_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
};

// A notifier past its vendor page, polling on every tick, every outside part a stand-in
// except its transfer.
struct Bench {
    Bench(const std::string& site, const std::string& page)
        : settings(dir.Write("Param.ini", "[Param]\nPage=" + page + "\nDelaiInfo=0\n")),
          notifier(NotifierPorts{window, tray, inet, webInfo, webPub, dialogs, launcher, store},
                   dir / "Vistela", {site + "/vistela.php", site + "/vistela/pub"},
                   [] { return 0.0f; }),
          stepper(notifier) {
        inet.SetListener(&stepper);
        notifier.Load();
        stepper.loop.exec();  // the vendor page
        stepper.loop.exec();  // the first answer of the info page
        window.visible = false;
    }
    // One poll; false when it failed.
    bool Poll() {
        notifier.Tick();
        stepper.loop.exec();
        return stepper.last == Transfer::kStateResponseCompleted;
    }

    testing::TempDir dir;
    std::string settings;
    testing::FakeNotifierWindow window;
    testing::FakeTray tray;
    testing::FakeBrowser webInfo, webPub;
    testing::FakeDialogs dialogs;
    testing::FakeLauncher launcher;
    RegFileStore store{"/nonexistent/Settings.reg"};
    QtTransfer inet;
    Notifier notifier;
    Stepper stepper;
};

struct PollFigures {
    double bytes = 0, cpuMs = 0, stallMs = 0;
};

PollFigures UnchangedPolls(const std::string& site, const std::string& path, int polls) {
    Bench bench(site, site + path);
    StallMeter stalls;
    std::vector<double> bytes, cpu, stall;
    for (int i = 0; i < polls; ++i) {
        const long long read0 = BytesRead();
        const double cpu0 = CpuMs();
        stalls.Start();
        if (!bench.Poll()) std::printf("  (a poll of %s failed)\n", path.c_str());
        stall.push_back(stalls.StopMs());
        cpu.push_back(CpuMs() - cpu0);
        bytes.push_back(double(BytesRead() - read0));
        if (bench.window.IsVisible()) std::printf("  (the unchanged %s came up)\n", path.c_str());
    }
    return {Median(bytes), Median(cpu), Median(stall)};
}

void UnchangedPages(testing::SiteServer& server, testing::TempDir& root) {
    const struct {
        const char* label;
        std::size_t bytes;
        int polls;
    } sizes[] = {{"10 KB", 10 << 10, 21},
                 {"1 MB", 1 << 20, 11},
                 {"10 MB", 10 << 20, 5},
                 {"50 MB", 50 << 20, 3}};
    std::printf(
        "Unchanged polls (medians; CPU of the whole process, network thread included):\n"
        "  page    server       bytes read  x page   CPU ms  CPU ms/MB  x memcmp  longest stall "
        "ms\n");
    std::vector<double> bareCpu, memcmpAt;
    for (const auto& size : sizes) {
        const std::string file = std::string("page-") + std::to_string(size.bytes) + ".html";
        root.Write(file, Page(size.bytes));
        // The same text from a server that names no version.
        server.Queue(QStringLiteral("answer"),
                     {{"path", QStringLiteral("/bare-%1").arg(QString::fromStdString(file))},
                      {"times", "0"}},
                     QByteArray::fromStdString(Page(size.bytes)));
        const double memcmpPerMB = MemcmpMsPerMB(size.bytes);
        const double mb = double(size.bytes) / kMB;
        for (const bool versions : {true, false}) {
            const PollFigures f =
                UnchangedPolls(server.Url(""), (versions ? "/" : "/bare-") + file, size.polls);
            std::printf("  %-6s  %-11s  %10.0f  %6.3f  %7.3f  %9.3f  %8.1f  %16.2f\n", size.label,
                        versions ? "ETag" : "no versions", f.bytes, f.bytes / double(size.bytes),
                        f.cpuMs, f.cpuMs / mb, f.cpuMs / mb / memcmpPerMB, f.stallMs);
            if (!versions) bareCpu.push_back(f.cpuMs);
        }
        memcmpAt.push_back(memcmpPerMB);
        std::printf("  %-6s  (memcmp: %.4f ms per MB)\n", size.label, memcmpPerMB);
    }
    // What one more MB of an unchanged page costs, without the cost of a request as such.
    for (std::size_t i = 1; i + 1 < std::size(sizes); ++i) {
        const double perMB =
            (bareCpu[i + 1] - bareCpu[i]) / (double(sizes[i + 1].bytes - sizes[i].bytes) / kMB);
        std::printf("  CPU per MB from %s to %s, no versions: %.3f ms, %.1fx memcmp\n",
                    sizes[i].label, sizes[i + 1].label, perMB, perMB / memcmpAt[i + 1]);
    }
}

void ChangedPage(testing::SiteServer& server, testing::TempDir& root) {
    constexpr std::size_t kBytes = 50u << 20;
    root.Write("changing.html", Page(kBytes, 'a'));
    Bench bench(server.Url(""), server.Url("/changing.html"));
    root.Write("changing.html", Page(kBytes, 'b'));
    const long baseKb = StatusKb("VmRSS:");
    ResetPeak();
    StallMeter stalls;
    stalls.Start();
    const bool ok = bench.Poll();
    const double stall = stalls.StopMs();
    const long peakKb = StatusKb("VmHWM:");
    std::printf(
        "Changed 50 MB page: %s, longest stall %.2f ms; memory held above the kept text's "
        "%.0f MB: %.0f MB at most, so the text was held %.2f times\n",
        ok && bench.window.IsVisible() ? "shown" : "NOT SHOWN", stall, kBytes / kMB,
        (peakKb - baseKb) / 1024.0, 1.0 + (peakKb - baseKb) * 1024.0 / kBytes);
}

void BodiesPastTheCap(testing::SiteServer& server) {
    std::printf("Bodies past the %lld MiB cap (read buffer %lld KiB), memory of the process:\n",
                static_cast<long long>(QtTransfer::kDefaultSizeCap >> 20),
                static_cast<long long>(QtTransfer::kReadBufferSize >> 10));
    for (const char* mode : {"endless", "huge"}) {
        server.Queue(QStringLiteral("fault"), {{"path", "/big"}, {"mode", mode}});
        QtTransfer inet;
        class Quit final : public TransferListener {
        public:
            void OnStateChanged(std::int16_t s) override {
                state = s;
                loop.quit();
            }
            QEventLoop loop;
            std::int16_t state = 0;
        } quit;
        inet.SetListener(&quit);
        const long baseKb = StatusKb("VmRSS:");
        ResetPeak();
        inet.Execute(server.Url("/big"));
        quit.loop.exec();
        const long peakKb = StatusKb("VmHWM:");
        QApplication::processEvents();
        std::printf(
            "  %-7s  state %d, peak %.0f MB above the start (%.2fx the cap), %.0f MB after\n", mode,
            quit.state, (peakKb - baseKb) / 1024.0,
            (peakKb - baseKb) * 1024.0 / double(QtTransfer::kDefaultSizeCap),
            (StatusKb("VmRSS:") - baseKb) / 1024.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The site server runs as a process of its own, as the maker's server would.
    testing::TempDir root;
    root.Write("vistela.php", "<META NAME=\"MaxP\" CONTENT=\"4\">");
    testing::SiteServer server(root.Path().string());
    if (!server.Listening()) {
        std::fprintf(stderr, "the site server did not start\n");
        return 1;
    }
    std::printf("Limits of a request: deadline %lld s, size cap %lld MiB\n",
                static_cast<long long>(QtTransfer::kDefaultDeadline.count() / 1000),
                static_cast<long long>(QtTransfer::kDefaultSizeCap >> 20));
    BodiesPastTheCap(server);
    UnchangedPages(server, root);
    ChangedPage(server, root);
    return 0;
}
