// SPDX-License-Identifier: MIT
// Test stand-ins for the platform interfaces: they record what the logic asks of them and
// answer from queues the test fills.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/ArrivingAnswer.h"
#include "common/platform/Browser.h"
#include "common/platform/Dialogs.h"
#include "common/platform/Launcher.h"
#include "common/platform/Transfer.h"
#include "common/platform/Tray.h"

namespace vistela::testing {

class FakeTray : public Tray {
public:
    void SetListener(TrayEvents* listener) override { listener_ = listener; }
    void Add(const std::string& tip) override {
        shown = true;
        tip_ = tip;
        ++adds;
    }
    void Remove() override { shown = false; }
    void SetTip(const std::string& tip) override { tip_ = tip; }
    void Notify(int code) { listener_->OnTrayNotify(code); }

    bool shown = false;
    int adds = 0;
    std::string tip_;

private:
    TrayEvents* listener_ = nullptr;
};

// Answers each request with the next scripted outcome, when the test says so; the answer is
// compared with the kept text as the real transfer does.
class FakeTransfer : public Transfer {
public:
    struct Answer {
        std::int16_t state;
        std::string body;
        Validators validators = {};
        bool notModified = false;  // a 304: the body is not used
        // Why, for state 11.
        TransferFailure failure = {};
    };

    void SetListener(TransferListener* listener) override { listener_ = listener; }
    void ExecuteWatched(const WatchedRequest& request) override {
        requests.push_back(request.url);
        sent.push_back(request.validators);
        kept_ = request.kept;
        running_ = true;
    }
    std::string GetChunk(int size) override {
        const std::string_view text = answer_.Text();
        std::string piece(text.substr(std::min(pos_, text.size()), static_cast<std::size_t>(size)));
        pos_ += piece.size();
        ++chunkCalls;
        return piece;
    }
    CompletedAnswer TakeAnswer() override {
        CompletedAnswer taken{answer_.SameAsKept(), notModified_, validators_,
                              answer_.TakeStored()};
        answer_.Clear();
        return taken;
    }
    bool StillExecuting() const override { return running_; }
    TransferFailure LastFailure() const override { return failure_; }

    // Completes the running request with `answer`. Without one (a test that answers
    // without asking), the answer is compared with what `keptNow` gives.
    void Complete(const Answer& answer) {
        answer_.Start(running_ || !keptNow ? kept_ : keptNow());
        running_ = false;
        pos_ = 0;
        notModified_ = answer.notModified;
        validators_ = answer.validators;
        failure_ = answer.failure;
        if (answer.notModified) {
            answer_.EndAsKept();
        } else {
            answer_.Append(answer.body);
            answer_.End();
        }
        listener_->OnStateChanged(answer.state);
    }

    std::vector<std::string> requests;
    std::vector<Validators> sent;  // the validators sent with each request
    std::function<std::string_view()> keptNow;
    int chunkCalls = 0;

private:
    TransferListener* listener_ = nullptr;
    bool running_ = false;
    std::string_view kept_;
    ArrivingAnswer answer_;
    bool notModified_ = false;
    Validators validators_;
    TransferFailure failure_;
    std::size_t pos_ = 0;
};

class FakeBrowser : public Browser {
public:
    void SetListener(BrowserEvents* listener) override { listener_ = listener; }
    void Navigate(const std::string& url) override { navigations.push_back(url); }
    void AttachDocument(DocumentEvents* receiver) override { document = receiver; }
    // `marks` keeps what each MarkNext asked for, its runs and the selector they are within.
    void MarkNext(const std::vector<std::string>& runs, const std::string& within) override {
        marks.push_back({runs, within});
    }

    // The pane finished loading: its listener attaches a document receiver.
    void CompleteLoad() { listener_->OnDocumentComplete(); }
    void RightClick() {
        if (document) document->OnContextMenu();
    }

    std::vector<std::string> navigations;
    std::vector<std::pair<std::vector<std::string>, std::string>> marks;
    DocumentEvents* document = nullptr;

private:
    BrowserEvents* listener_ = nullptr;
};

class FakeDialogs : public Dialogs {
public:
    struct Shown {
        std::string text;
        int style;
    };

    int MsgBox(const std::string& text, int style) override {
        shown.push_back({text, style});
        if (answers.empty()) return style == kMsgStop ? kAnswerOk : kAnswerNo;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    FileChoice OpenFile(const std::string& title, const std::string& filter) override {
        fileDialogs.emplace_back(title, filter);
        if (files.empty()) return {};
        FileChoice choice = files.front();
        files.pop_front();
        return choice;
    }

    std::deque<int> answers;
    std::deque<FileChoice> files;
    std::vector<Shown> shown;
    std::vector<std::pair<std::string, std::string>> fileDialogs;
};

class FakeLauncher : public Launcher {
public:
    bool StartProgram(const std::string& program, const std::string& workingFolder) override {
        programs.emplace_back(program, workingFolder);
        return true;
    }
    bool OpenAddress(const std::string& address) override {
        addresses.push_back(address);
        return true;
    }

    std::vector<std::pair<std::string, std::string>> programs;
    std::vector<std::string> addresses;
};

}  // namespace vistela::testing
