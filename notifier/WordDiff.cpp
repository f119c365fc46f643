// SPDX-License-Identifier: MIT
// The words new in a text against an earlier one: Myers' difference over words, after the
// common beginning and end are set aside (a page mostly changes in a few places).
#include <cstdint>
#include <functional>
#include <unordered_set>

#include "notifier/PageText.h"

namespace vistela {
namespace {

// The most edits the difference looks for: its trace takes about the square of it in
// memory (4 MB here). Beyond, every word of the changed middle that the earlier text does not
// have counts as new.
constexpr int kMaxEdits = 1000;

struct Word {
    std::string_view text;
    std::size_t hash;
    std::size_t line;
};

std::vector<Word> Words(std::string_view text) {
    std::vector<Word> words;
    std::size_t line = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\t' &&
               text[end] != '\r') {
            ++end;
        }
        const std::string_view word = text.substr(i, end - i);
        words.push_back({word, std::hash<std::string_view>{}(word), line});
        i = end;
    }
    return words;
}

bool Same(const Word& a, const Word& b) {
    return a.hash == b.hash && a.text == b.text;
}

// Marks in `isNew` the words of b[0, m) that an edit script from a[0, n) inserts; false when
// more than kMaxEdits edits are needed.
bool MarkInserted(const Word* a, int n, const Word* b, int m, std::vector<bool>& isNew) {
    const int max = std::min(n + m, kMaxEdits);
    const int offset = max + 1;
    std::vector<int> v(static_cast<std::size_t>(2 * max + 3), 0);
    std::vector<std::vector<int>> trace;  // v over k in [-d, d] after each round d
    int rounds = -1;
    for (int d = 0; d <= max && rounds < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                        ? v[offset + k + 1]
                        : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && Same(a[x], b[y])) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) rounds = d;
        }
        trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
    }
    if (rounds < 0) return false;
    int x = n, y = m;
    for (int d = rounds; d > 0; --d) {
        const std::vector<int>& before = trace[static_cast<std::size_t>(d - 1)];
        const auto at = [&](int k) { return before[static_cast<std::size_t>(k + d - 1)]; };
        const int k = x - y;
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = at(prevK);
        const int prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            --x;
            --y;
        }
        if (down) isNew[static_cast<std::size_t>(prevY)] = true;
        x = prevX;
        y = prevY;
    }
    return true;
}

}  // namespace

std::vector<std::string> NewRuns(std::string_view before, std::string_view now) {
    const std::vector<Word> a = Words(before);
    const std::vector<Word> b = Words(now);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && Same(a[head], b[head])) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           Same(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) {
        ++tail;
    }
    const int n = static_cast<int>(a.size() - head - tail);
    const int m = static_cast<int>(b.size() - head - tail);
    std::vector<bool> isNew(static_cast<std::size_t>(m), false);
    if (m > 0 && !MarkInserted(a.data() + head, n, b.data() + head, m, isNew)) {
        std::unordered_set<std::string_view> known;
        for (int i = 0; i < n; ++i) known.insert(a[head + static_cast<std::size_t>(i)].text);
        for (int i = 0; i < m; ++i) {
            isNew[static_cast<std::size_t>(i)] =
                !known.contains(b[head + static_cast<std::size_t>(i)].text);
        }
    }

    std::vector<std::string> runs;
    bool open = false;
    std::size_t lastLine = 0;
    for (int i = 0; i < m; ++i) {
        const Word& w = b[head + static_cast<std::size_t>(i)];
        if (!isNew[static_cast<std::size_t>(i)]) {
            open = false;
            continue;
        }
        if (open && w.line == lastLine) {
            runs.back() += ' ';
            runs.back() += w.text;
        } else {
            runs.emplace_back(w.text);
        }
        open = true;
        lastLine = w.line;
    }
    return runs;
}

}  // namespace vistela
