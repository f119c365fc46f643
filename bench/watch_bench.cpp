// SPDX-License-Identifier: MIT
// Figures for Watch and Ignore, printed and never asserted, each against the whole-text
// comparison of the same run (medians of several polls): for a 1 MB page whose clock line
// changed, the CPU time of one poll's comparison with a selector, with an expression, with
// both, and of the marking of a change; and the memory they take at their peak beyond the page
// itself, as a multiple of the page.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "common/ArrivingAnswer.h"
#include "notifier/PageText.h"
#include "notifier/PageWatch.h"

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
// Starts the peak of resident memory (VmHWM) again from the present.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A page of about `bytes`: a clock line, a script with a nonce, many articles with links and
// styles, and the watched part in the middle.
std::string Page(std::size_t bytes, const std::string& clock, const std::string& news) {
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Infos</title>"
        "<style>.item{margin:4px}.item h3{font-size:1.1em}</style>"
        "<script>var nonce='" +
        clock +
        "';window.dataLayer=[];</script></head><body>"
        "<header><p class=\"clock\">Updated at " +
        clock + "</p></header><main>";
    int n = 0;
    const auto article = [&] {
        page += "<div class=\"item\"><h3>Article " + std::to_string(n) +
                "</h3><p>Une ligne d'information, toujours la même, avec <a href=\"/a/" +
                std::to_string(n) + "\">un lien</a> et <b>du gras</b>.</p></div>\n";
        ++n;
    };
    while (page.size() < bytes / 2) article();
    page +=
        "<section id=\"news\"><h2>News</h2><ul><li>" + news + "</li><li>Wind</li></ul></section>";
    while (page.size() < bytes) article();
    return page + "</main></body></html>";
}

struct Figure {
    double ms;
    double peakTimesPage;
    double heldTimesPage;  // resident memory still added once the work is done
};

// The peak of resident memory one run of `work` adds, in a child process of its own: a heap
// that earlier runs have grown would hide it.
struct Kb {
    double peak, held;
};
template <typename Work>
Kb PeakKb(Work work) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, -1};
    // What earlier runs freed goes back to the system first: reused, it would not count.
    malloc_trim(0);
    const pid_t child = fork();
    if (child == 0) {
        ResetPeak();
        const long before = StatusKb("VmHWM:");
        const long rss = StatusKb("VmRSS:");
        work(0);
        const long added[2] = {StatusKb("VmHWM:") - before, StatusKb("VmRSS:") - rss};
        (void)!write(fds[1], added, sizeof added);
        _exit(0);
    }
    close(fds[1]);
    long added[2] = {-1, -1};
    (void)!read(fds[0], added, sizeof added);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return {double(added[0]), double(added[1])};
}

template <typename Work>
Figure Measure(std::size_t pageBytes, Work work) {
    std::vector<double> times, peaks, held;
    for (int i = 0; i < 5; ++i) {
        const Kb kb = PeakKb(work);
        peaks.push_back(kb.peak * 1024.0 / double(pageBytes));
        held.push_back(kb.held * 1024.0 / double(pageBytes));
    }
    for (int i = 0; i < 9; ++i) {
        const double start = CpuMs();
        work(i);
        times.push_back(CpuMs() - start);
    }
    return {Median(times), Median(peaks), Median(held)};
}

}  // namespace

int main() {
    constexpr std::size_t kBytes = 1024 * 1024;
    if (!PageTextAvailable()) {
        std::printf("this build reads no HTML: nothing to measure\n");
        return 0;
    }
    // Each poll gets a page whose clock line differs from the one before.
    std::vector<std::string> pages;
    pages.reserve(10);
    for (int i = 0; i < 10; ++i) {
        pages.push_back(Page(kBytes, "10:0" + std::to_string(i), "Rain"));
    }
    const std::string changed = Page(kBytes, "11:00", "Sun and heavy rain");

    // The whole-text comparison, as the transfer makes it while the answer arrives.
    const Figure whole = Measure(kBytes, [&](int i) {
        ArrivingAnswer answer;
        const std::string& next = pages[static_cast<std::size_t>(i) + 1];
        answer.Start(pages[static_cast<std::size_t>(i)], next.size());  // its length announced
        for (std::size_t at = 0; at < next.size(); at += 64 * 1024) {
            answer.Append(std::string_view(next).substr(at, 64 * 1024));
        }
        answer.End();
    });

    const struct {
        const char* what;
        WatchRule rule;
    } rules[] = {
        {"Watch=#news", {"#news", ""}},
        {"Watch=main section#news li", {"main section#news li", ""}},
        {"Ignore=Updated at [0-9:]+", {"", "Updated at [0-9:]+"}},
        {"both", {"#news", "Updated at [0-9:]+"}},
    };
    std::printf("1 MB page (%zu bytes), its clock line changed at every poll; median of 9\n\n",
                pages[0].size());
    std::printf(
        "| comparison | CPU ms per poll | vs whole text | peak memory / page | held after "
        "/ page |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf("| whole text, byte for byte | %.2f | 1.0x | %.2f | %.2f |\n", whole.ms,
                whole.peakTimesPage, whole.heldTimesPage);
    for (const auto& r : rules) {
        PageWatch watch(r.rule, true);
        watch.Changed(pages[0]);
        bool anyChange = false;
        const Figure f = Measure(kBytes, [&](int i) {
            anyChange |= watch.Changed(pages[static_cast<std::size_t>(i) + 1]);
        });
        std::printf("| %s | %.2f | %.0fx | %.2f | %.2f |%s\n", r.what, f.ms, f.ms / whole.ms,
                    f.peakTimesPage, f.heldTimesPage, anyChange ? " (counted a change!)" : "");
    }
    // Marking: the visible text of the page shown before against the changed one.
    PageWatch marks({}, true);
    marks.MarksFor(pages[0]);
    const Figure mark = Measure(kBytes, [&](int i) {
        (void)marks.MarksFor(i % 2 ? pages[0] : changed);  // a change each time
    });
    std::printf("| marks of a change (whole page) | %.2f | %.0fx | %.2f | %.2f |\n", mark.ms,
                mark.ms / whole.ms, mark.peakTimesPage, mark.heldTimesPage);
    return 0;
}
