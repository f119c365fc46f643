// SPDX-License-Identifier: MIT
// Message boxes on QMessageBox and the open-file dialog on QFileDialog.
#include "common/platform/qt/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "common/BuildSettings.h"
#include "common/platform/qt/QtText.h"

namespace vistela {

namespace {

// "description|pattern[|description|pattern...]" as a Qt filter: "description (pattern)",
// several patterns of one entry separated by blanks, entries by ";;".
QString QtFilter(const std::string& filter) {
    const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!pattern.trimmed().isEmpty()) patterns << pattern.trimmed();
        }
        entries << parts[i].trimmed() + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QLatin1String(";;"));
}

}  // namespace

QWidget* QtDialogs::Owner() const {
    if (parent_ != nullptr) return parent_;
    QWidget* active = QApplication::activeWindow();
    return active != nullptr && active->isVisible() ? active : nullptr;
}

void QtDialogs::KeepOnTop(QWidget* dialog) {
    // The notifier's window stays on top itself, and may belong to another process than the
    // box's owner: a box that did not stay on top too could come up behind it.
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

int QtDialogs::MsgBox(const std::string& text, int style) {
    QMessageBox box(Owner());
    KeepOnTop(&box);
    box.setWindowTitle(ToQt(std::string(build::kProductName)));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQt(text));
    if (style != kMsgQuestionYesDefault && style != kMsgQuestionNoDefault) {
        box.setIcon(style == kMsgStop ? QMessageBox::Critical : QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return kAnswerOk;
    }
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(style == kMsgQuestionYesDefault ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes) ? kAnswerYes : kAnswerNo;
}

FileChoice QtDialogs::OpenFile(const std::string& title, const std::string& filter) {
    QFileDialog dialog(Owner(), ToQt(title), QString(), QtFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    KeepOnTop(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty()) return {};
    return {FromQt(path), FromQt(QFileInfo(path).fileName())};
}

}  // namespace vistela
