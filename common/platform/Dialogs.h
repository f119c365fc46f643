// SPDX-License-Identifier: MIT
// Message boxes and the open-file dialog, titled with the program's title.
#pragma once

#include <string>

namespace vistela {

enum MsgStyle : int {
    kMsgStop = 16,                // stop icon, OK
    kMsgQuestionYesDefault = 36,  // question icon, Yes and No, Yes the default
    kMsgQuestionNoDefault = 292,  // question icon, Yes and No, No the default
};

enum MsgAnswer : int { kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7 };

struct FileChoice {
    std::string fullPath;  // empty when nothing was chosen
    std::string fileName;  // the same file without its folder
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual int MsgBox(const std::string& text, int style) = 0;
    // `filter` is "description|pattern", e.g. "Ico file | *.ico".
    virtual FileChoice OpenFile(const std::string& title, const std::string& filter) = 0;
};

}  // namespace vistela
