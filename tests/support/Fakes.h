// SPDX-License-Identifier: MIT
// Test stand-ins for the platform interfaces: they record what the logic asks of them and
// answer from queues the test fills.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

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
    void Notify(int code) { listener_->OnTrayNotify(code); }

    bool shown = false;
    int adds = 0;
    std::string tip_;

private:
    TrayEvents* listener_ = nullptr;
};

// Answers each request with the next scripted outcome, when the test says so.
class FakeTransfer : public Transfer {
public:
    struct Answer {
        std::int16_t state;
        std::string body;
    };

    void SetListener(TransferListener* listener) override { listener_ = listener; }
    void Execute(const std::string& url) override {
        requests.push_back(url);
        running_ = true;
    }
    std::string GetChunk(int size) override {
        std::string piece = body_.substr(pos_, static_cast<std::size_t>(size));
        pos_ += piece.size();
        ++chunkCalls;
        return piece;
    }
    bool StillExecuting() const override { return running_; }

    // Completes the running request with `answer`.
    void Complete(const Answer& answer) {
        running_ = false;
        body_ = answer.body;
        pos_ = 0;
        listener_->OnStateChanged(answer.state);
    }

    std::vector<std::string> requests;
    int chunkCalls = 0;

private:
    TransferListener* listener_ = nullptr;
    bool running_ = false;
    std::string body_;
    std::size_t pos_ = 0;
};

class FakeBrowser : public Browser {
public:
    void SetListener(BrowserEvents* listener) override { listener_ = listener; }
    void Navigate(const std::string& url) override { navigations.push_back(url); }
    void AttachDocument(DocumentEvents* receiver) override { document = receiver; }

    // The pane finished loading: its listener attaches a document receiver.
    void CompleteLoad() { listener_->OnDocumentComplete(); }
    void RightClick() {
        if (document) document->OnContextMenu();
    }

    std::vector<std::string> navigations;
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
