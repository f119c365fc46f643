// SPDX-License-Identifier: MIT
// QtDialogs on the real widgets: each dialog has its owner and stays above every window, and
// the standard buttons speak the configured language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "common/platform/qt/DesktopSession.h"
#include "common/platform/qt/QtDialogs.h"
#include "support/Wait.h"

namespace vistela {
namespace {

using testing::WaitUntil;

// What a dialog looked like while it was open.
struct Seen {
    bool shown = false;
    QWidget* owner = nullptr;
    bool onTop = false;
    QString title;
    QStringList buttons;  // texts of the standard buttons, without their mnemonics
};

// Runs `open` (which shows a modal dialog) and looks at the dialog as soon as it is up, then
// lets `close` end it.
Seen WhileOpen(const std::function<void()>& open, const std::function<void(QWidget*)>& close) {
    Seen seen;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !dialog->isVisible()) return;
        look.stop();
        seen.shown = true;
        seen.owner = dialog->parentWidget();
        seen.onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.title = dialog->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            for (QAbstractButton* button : box->buttons()) {
                seen.buttons << button->text().remove(QLatin1Char('&'));
            }
            seen.buttons.sort();
        }
        close(dialog);
    });
    look.start();
    open();
    return seen;
}

void PressNo(QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click()
                                 : box->button(QMessageBox::Ok)->click();
}

class QtDialogsTest : public ::testing::Test {
protected:
    QtDialogsTest() {
        configuration.setWindowTitle(QStringLiteral("configuration"));
        configuration.resize(300, 200);
    }
    ~QtDialogsTest() override { configuration.hide(); }

    QWidget configuration;
};

TEST_F(QtDialogsTest, MessageBoxesBelongToTheGivenWindowAndStayOnTop) {
    configuration.show();
    QtDialogs dialogs(&configuration);
    for (const int style : {kMsgStop, kMsgQuestionYesDefault, kMsgQuestionNoDefault}) {
        SCOPED_TRACE(style);
        int answer = 0;
        const Seen seen = WhileOpen([&] { answer = dialogs.MsgBox("text", style); }, PressNo);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.owner, &configuration);
        EXPECT_TRUE(seen.onTop);
        EXPECT_EQ(seen.title, "Vistela");
        EXPECT_EQ(answer, style == kMsgStop ? kAnswerOk : kAnswerNo);
    }
}

TEST_F(QtDialogsTest, WithoutAGivenWindowTheActiveOneOwnsTheBoxAndNoneIsNeeded) {
    QtDialogs dialogs;
    Seen seen = WhileOpen([&] { dialogs.MsgBox("quit?", kMsgQuestionNoDefault); }, PressNo);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_TRUE(seen.onTop);

    configuration.show();
    configuration.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &configuration; }));
    seen = WhileOpen([&] { dialogs.MsgBox("refused", kMsgStop); }, PressNo);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.owner, &configuration);
    EXPECT_TRUE(seen.onTop);
}

TEST_F(QtDialogsTest, TheOpenFileDialogBelongsToItsWindowAndStaysOnTop) {
    configuration.show();
    QtDialogs dialogs(&configuration);
    FileChoice choice{"not", "reset"};
    const Seen seen = WhileOpen([&] { choice = dialogs.OpenFile("Icon", "Ico file | *.ico"); },
                                [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.owner, &configuration);
    EXPECT_TRUE(seen.onTop);
    EXPECT_EQ(seen.title, "Icon");
    EXPECT_TRUE(choice.fullPath.empty());
}

// Last: the toolkit's translations stay installed for the rest of the program.
TEST_F(QtDialogsTest, StandardButtonsSpeakTheConfiguredLanguage) {
    QtDialogs dialogs;
    const auto buttons = [&](int style) {
        return WhileOpen([&] { dialogs.MsgBox("?", style); }, PressNo).buttons;
    };
    EXPECT_EQ(buttons(kMsgQuestionNoDefault), (QStringList{"No", "Yes"}));
    LoadToolkitTranslations("en");
    EXPECT_EQ(buttons(kMsgQuestionNoDefault), (QStringList{"No", "Yes"}));
    // Only the program's languages name a translation; anything else loads none.
    LoadToolkitTranslations("../fr");
    EXPECT_EQ(buttons(kMsgStop), QStringList{"OK"});
    LoadToolkitTranslations("fr");
    EXPECT_EQ(buttons(kMsgQuestionNoDefault), (QStringList{"Non", "Oui"}));
    EXPECT_EQ(buttons(kMsgStop), QStringList{"OK"});
}

}  // namespace
}  // namespace vistela
