// SPDX-License-Identifier: MIT
// Figures for the polling path, printed and never asserted:
//  1. CPU time per poll of an unchanged 1 MB page, in process (the answer read and compared);
//  2. the longest event-loop stall while a 50 MB answer arrives over loopback and is handled;
//  3. the memory held while such an answer is compared.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "common/RegFile.h"
#include "common/platform/qt/QtTransfer.h"
#include "notifier/Notifier.h"
#include "support/FakeNotifierWindow.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/SiteServer.h"

namespace {

using namespace vistela;

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

std::string Page(std::size_t bytes) {
    std::string page;
    page.reserve(bytes);
    while (page.size() < bytes) page += "<p>Une ligne d'information, toujours la même.</p>\n";
    page.resize(bytes);
    return page;
}

// A notifier past its vendor page, with every outside part a stand-in except `inet`.
struct Bench {
    Bench(Transfer& inet, const std::string& page,
          NotifierAddresses addresses = {"http://127.0.0.1:9/v", "http://127.0.0.1:9/p"})
        : settings(dir.Write("Param.ini", "[Param]\nPage=" + page + "\n")),
          notifier(NotifierPorts{window, tray, inet, webInfo, webPub, dialogs, launcher, store},
                   dir / "Vistela", std::move(addresses), [] { return 0.0f; }) {}

    testing::TempDir dir;
    std::string settings;
    testing::FakeNotifierWindow window;
    testing::FakeTray tray;
    testing::FakeBrowser webInfo, webPub;
    testing::FakeDialogs dialogs;
    testing::FakeLauncher launcher;
    RegFileStore store{"/nonexistent/Settings.reg"};
    Notifier notifier;
};

void UnchangedPollCpu() {
    testing::FakeTransfer inet;
    Bench bench(inet, "http://info.test/");
    bench.notifier.Load();
    inet.Complete({Transfer::kStateResponseCompleted, "no vendor count"});
    const std::string page = Page(1 << 20);
    inet.Complete({Transfer::kStateResponseCompleted, page});  // the first info answer
    constexpr int kPolls = 200;
    const std::clock_t start = std::clock();
    for (int i = 0; i < kPolls; ++i) inet.Complete({Transfer::kStateResponseCompleted, page});
    const double ms = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC / kPolls;
    std::printf(
        "unchanged 1 MB page: %.3f ms CPU per poll (read in 1024-character pieces and "
        "compared; %d polls)\n",
        ms, kPolls);
}

// Forwards the transfer's states to the notifier and times the longest handling of one.
class TimedListener final : public TransferListener {
public:
    explicit TimedListener(TransferListener& inner) : inner_(inner) {}
    void OnStateChanged(std::int16_t state) override {
        QElapsedTimer clock;
        clock.start();
        inner_.OnStateChanged(state);
        longest = std::max(longest, clock.elapsed());
    }
    qint64 longest = 0;

private:
    TransferListener& inner_;
};

void LargeAnswer() {
    constexpr std::size_t kBytes = 50u << 20;
    // The site server runs as a process of its own, as the maker's server would.
    testing::TempDir root;
    root.Write("vistela.php", "<META NAME=\"MaxP\" CONTENT=\"4\">");
    root.Write("big.html", Page(kBytes));
    testing::SiteServer server(root.Path().string());
    const std::string site = server.Url("");
    const long baseKb = StatusKb("VmRSS:");

    QtTransfer inet;
    Bench bench(inet, site + "/big.html", {site + "/vistela.php", site + "/vistela/pub"});
    TimedListener handler(bench.notifier);
    inet.SetListener(&handler);

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    beat.start();

    // The vendor page, then watching starts at once with the big page.
    QTimer::singleShot(200, [&] {
        last = clock.elapsed();
        longest = 0;
        bench.notifier.Load();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (bench.notifier.LastContent().size() == kBytes) qApp->quit();
    });
    poll.start(10);
    QApplication::exec();
    beat.stop();
    std::printf(
        "50 MB answer over loopback: longest event-loop stall %lld ms, of which the longest "
        "handling of a transfer state %lld ms\n",
        static_cast<long long>(longest), static_cast<long long>(handler.longest));
    std::printf("memory while compared: %ld MB above the start (peak RSS %ld MB)\n",
                (StatusKb("VmRSS:") - baseKb) / 1024, StatusKb("VmHWM:") / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UnchangedPollCpu();
    LargeAnswer();
    return 0;
}
