// SPDX-License-Identifier: MIT
// The viewer's memory for info pages of a given size, beside the bare reference program
// (bench/reference_notifier.cpp) on the same pages, and the viewer's memory while one page
// changes 50 times with its window shown. Printed and never asserted.
//
// The viewer is the real window (frmView) in this process, driven over its channel as the
// resident drives it; the reference runs as a child. Each figure is the peak of the PSS summed
// over the program's process tree (its engine helpers included), sampled while the page loads
// and for a few seconds after; the median of RUNS runs (default 3). Pages: 10 KB, 1 MB, 8 MB
// and a hostile 60 MiB page of a million paragraphs.
//
// usage: bench_viewer_pages <path-to-bench_reference_notifier> [runs]
// (offscreen platform; `ip netns`/`unshare -n` not needed: the server listens on loopback)
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/platform/ViewerChannel.h"
#include "common/platform/qt/BrowserEngine.h"
#include "notifier/ViewerProtocol.h"
#include "support/SiteServer.h"
#include "support/TempDir.h"
#include "viewer/frmView.h"

namespace {

constexpr long kReferenceCeilingKb = 3L << 20;  // a reference past 3 GiB is stopped there

std::string Page(std::size_t bytes, const std::string& banner = {}) {
    std::string page = "<!DOCTYPE html><html><body>\n<p>" + banner + "</p>\n";
    while (page.size() + 64 < bytes) page += "<p>Une ligne d'information, toujours la même.</p>\n";
    page += "<p>fin</p></body></html>\n";
    return page;
}

std::vector<long> ChildrenOf(long pid) {
    std::vector<long> children;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream file(task.path() / "children");
        long child = 0;
        while (file >> child) children.push_back(child);
    }
    return children;
}

long PssKb(long pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line)) {
        if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
    }
    return 0;
}

// PSS (kB) of `root` and everything below it but `skip` and what is below that.
long TreePssKb(long root, const std::set<long>& skip = {}) {
    long total = 0;
    std::vector<long> pending{root};
    while (!pending.empty()) {
        const long pid = pending.back();
        pending.pop_back();
        if (skip.count(pid)) continue;
        total += PssKb(pid);
        for (const long child : ChildrenOf(pid)) pending.push_back(child);
    }
    return total;
}

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Samples `measure` every 50 ms for `ms`; the peak, stopping early once `stop(peak)`.
template <typename Measure, typename Stop>
long PeakOver(int ms, Measure measure, Stop stop) {
    long peak = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        peak = std::max(peak, measure());
        if (stop(peak)) break;
        Wait(50);
    }
    return peak;
}

long Median(std::vector<long> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The viewer's window in this process, with its channel's resident end.
struct Viewer {
    Viewer() {
        const auto pair = vistela::sys::OpenViewerChannel();
        window = std::make_unique<vistela::frmView>(pair->viewer);
        resident.setSocketDescriptor(pair->resident);
        Send({vistela::ViewerVerb::Show});
    }
    void Send(const vistela::ViewerMessage& message) {
        const auto frame = vistela::EncodeViewerMessage(message);
        resident.write(frame->data(), static_cast<qint64>(frame->size()));
        resident.flush();
    }
    void Navigate(const std::string& url) {
        Send({vistela::ViewerVerb::Navigate, vistela::ViewerPane::Info, 0, 0, url});
    }
    // Waits for the info pane's next "complete" (or a failsafe).
    void AwaitComplete(int failsafeMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < failsafeMs) {
            while (resident.canReadLine()) {
                if (resident.readLine().endsWith("complete info\n")) return;
            }
            Wait(20);
        }
    }
    std::unique_ptr<vistela::frmView> window;
    QLocalSocket resident;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <path-to-bench_reference_notifier> [runs]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vistela::PrepareBrowserEngine();
    QApplication app(argc, argv);
    const QString reference = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    vistela::testing::TempDir root;
    vistela::testing::SiteServer server(root.Path().string());
    const std::set<long> skip{static_cast<long>(server.Pid())};
    const struct {
        const char* name;
        std::size_t bytes;
    } pages[] = {{"10 KB", 10'000},
                 {"1 MB", 1'000'000},
                 {"8 MB", 8'000'000},
                 {"60 MiB (hostile)", std::size_t(60) << 20}};
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool pagesToo = qEnvironmentVariableIsEmpty("BENCH_CHANGES_ONLY");
    if (pagesToo)
        std::printf("%-18s %14s %14s %8s\n", "page", "viewer MB", "reference MB", "ratio");
    for (const auto& page : pages) {
        if (!pagesToo) break;
        const std::string name = "page-" + std::to_string(page.bytes) + ".html";
        root.Write(name, Page(page.bytes));
        const std::string url = server.Url(QString::fromStdString("/" + name));
        std::vector<long> viewer, bare;
        for (int run = 0; run < runs; ++run) {
            {
                Viewer shown;
                shown.Navigate(url);
                viewer.push_back(PeakOver(
                    page.bytes > 4'000'000 ? 20'000 : 6'000,
                    [&] { return TreePssKb(getpid(), skip); }, [](long) { return false; }));
            }
            Wait(500);
            QProcess process;
            process.start(reference, {QString::fromStdString(url)});
            process.waitForStarted();
            const long pid = process.processId();
            bare.push_back(PeakOver(
                page.bytes > 4'000'000 ? 20'000 : 6'000, [&] { return TreePssKb(pid); },
                [](long peak) { return peak > kReferenceCeilingKb; }));
            process.kill();
            process.waitForFinished();
            Wait(500);
        }
        const long v = Median(viewer), r = Median(bare);
        std::printf("%-18s %14.0f %13.0f%s %8.2f\n", page.name, v / 1024.0, r / 1024.0,
                    r > kReferenceCeilingKb ? "+" : " ", double(v) / r);
    }

    // 50 changes of a 640 KiB page while the window stays shown: the memory after the 1st,
    // 10th, 25th and 50th, and where it is (BENCH_TREE=1: each process at the 1st and 50th).
    // BENCH_CHANGES: more changes after the 50th, for whether the memory levels off.
    const int changes = std::max(50, qEnvironmentVariableIntValue("BENCH_CHANGES"));
    const int marks[] = {1, 10, 25, 50, changes};
    std::vector<std::vector<long>> after(std::size(marks));
    for (int run = 0; run < runs; ++run) {
        Viewer shown;
        for (int change = 1; change <= changes; ++change) {
            root.Write("changing.html", Page(640 << 10, "change " + std::to_string(change)));
            shown.Navigate(server.Url("/changing.html"));
            shown.AwaitComplete(60'000);
            Wait(500);
            for (std::size_t i = 0; i < std::size(marks); ++i) {
                if (change != marks[i]) continue;
                after[i].push_back(TreePssKb(getpid(), skip));
                if (!qEnvironmentVariableIsEmpty("BENCH_TREE") &&
                    (i == 0 || i + 1 == std::size(marks))) {
                    std::vector<long> pending{getpid()};
                    while (!pending.empty()) {
                        const long pid = pending.back();
                        pending.pop_back();
                        if (skip.count(pid)) continue;
                        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
                        std::string args((std::istreambuf_iterator<char>(cmdline)), {});
                        const std::size_t type = args.find("--type=");
                        std::printf("  change %d: pid %ld %s %ld kB\n", change, pid,
                                    type == std::string::npos
                                        ? "viewer"
                                        : args.substr(type, args.find('\0', type) - type).c_str(),
                                    PssKb(pid));
                        for (const long child : ChildrenOf(pid)) pending.push_back(child);
                    }
                }
            }
        }
    }
    std::printf("640 KiB page, shown, after change:");
    for (std::size_t i = 0; i < std::size(marks); ++i) {
        if (i + 1 == std::size(marks) && changes == marks[i - 1]) break;  // said already
        std::printf(" %d: %.0f MB (%.2fx)", marks[i], Median(after[i]) / 1024.0,
                    double(Median(after[i])) / Median(after[0]));
    }
    std::printf("\n");
    return 0;
}
