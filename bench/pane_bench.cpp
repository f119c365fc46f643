// SPDX-License-Identifier: MIT
// What the browser engine's renderer needs to show an info page of a given size, printed and
// never asserted: the renderer's peak resident memory for pages from 10 KB up to the size cap
// of a request, against the same figure for the 10 KB page in the same run. The sizes come
// as arguments in MiB (default 1 4 16 64). Run it in namespaces of its own, so that it sees
// only its own renderers and serves its pages on a loopback of its own:
//   unshare -pfn --mount-proc sh -c 'ip link set lo up && build/bench/bench_pane'.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/platform/qt/BrowserEngine.h"
#include "support/SiteServer.h"
#include "support/TempDir.h"

namespace {

std::string Page(std::size_t bytes) {
    std::string page = "<!DOCTYPE html><html><body>\n";
    while (page.size() < bytes) page += "<p>Une ligne d'information, toujours la même.</p>\n";
    page.resize(bytes);
    return page;
}

long StatusKb(const std::string& pid, const char* field) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    }
    return 0;
}

// The engine's processes, renderers among them: run the bench in a process namespace of its
// own (unshare -pf --mount-proc), where every one is this program's.
std::vector<std::string> Renderers() {
    std::vector<std::string> pids;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        std::ifstream cmdline("/proc/" + pid.toStdString() + "/cmdline");
        const std::string args((std::istreambuf_iterator<char>(cmdline)), {});
        // Forked from the engine's zygote, a renderer keeps the zygote's command line.
        if (args.find("QtWebEngineProcess") != std::string::npos) {
            pids.push_back(pid.toStdString());
        }
    }
    return pids;
}

// Starts the renderers' peaks of resident memory again from the present.
void ResetRendererPeaks() {
    for (const std::string& pid : Renderers()) std::ofstream("/proc/" + pid + "/clear_refs") << "5";
}

// The largest peak of resident memory (kB) among the renderers.
long RendererPeakKb() {
    long peak = 0;
    for (const std::string& pid : Renderers()) peak = std::max(peak, StatusKb(pid, "VmHWM:"));
    return peak;
}

// Loads the page in a fresh view; the renderer's peak once it has loaded, or -1.
long Show(const std::string& url) {
    QWebEngineView view;
    view.resize(480, 290);
    view.show();
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool done) {
        ok = done;
        loop.quit();
    });
    QTimer::singleShot(300'000, &loop, &QEventLoop::quit);  // failsafe
    ResetRendererPeaks();
    view.load(QUrl(QString::fromStdString(url)));
    loop.exec();
    // Layout and painting go on after the load.
    QEventLoop settle;
    QTimer::singleShot(2000, &settle, &QEventLoop::quit);
    settle.exec();
    return ok ? RendererPeakKb() : -1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vistela::PrepareBrowserEngine();
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {1, 4, 16, 64};

    vistela::testing::TempDir root;
    vistela::testing::SiteServer server(root.Path().string());
    root.Write("small.html", Page(10 << 10));
    const long reference = Show(server.Url("/small.html"));
    std::printf("renderer peak for a 10 KB page: %.0f MB\n", reference / 1024.0);
    for (const int mib : sizes) {
        const std::string name = "page-" + std::to_string(mib) + ".html";
        root.Write(name, Page(std::size_t(mib) << 20));
        const long peak = Show(server.Url(QString::fromStdString("/" + name)));
        std::printf(
            "renderer peak for a %d MiB page: %.0f MB, %.1fx the 10 KB page, %.0f MB per "
            "MiB of page\n",
            mib, peak / 1024.0, double(peak) / reference, (peak - reference) / 1024.0 / mib);
    }
    return 0;
}
