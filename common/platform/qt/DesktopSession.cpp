// SPDX-License-Identifier: MIT
// The display, the start-up messages and the toolkit's translations.
#include "common/platform/qt/DesktopSession.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageLogger>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/BuildSettings.h"
#include "common/DesktopStart.h"
#include "common/Paths.h"
#include "common/platform/qt/QtText.h"

namespace vistela {
namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// The messages of the toolkit's start, kept until the display is open: when it cannot be
// opened, its own account of that (several lines, then an abort) gives way to one line.
std::vector<HeldMessage>& Held() {
    static std::vector<HeldMessage> held;
    return held;
}
QtMessageHandler previousHandler = nullptr;
// Where the platform was set for the start only, so that programs started later choose their own.
bool platformSetForStart = false;

// The running executable, known before the toolkit starts (empty where the system does not
// say): its settings give the language of the one line.
std::string ExecutableBeforeStart() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : Utf8FromPath(path);
}

void Say(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void HoldDuringStart(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        Held().push_back({type, QByteArray(context.category ? context.category : "default"), text});
        return;
    }
    // The only fatal message of the toolkit's start: no platform could be opened.
    const std::string exe = ExecutableBeforeStart();
    const std::string name =
        exe.empty() ? std::string(build::kProductName) : Utf8FromPath(PathFromUtf8(exe).stem());
    const std::string language = exe.empty() ? std::string("en") : ConfiguredLanguage(exe);
    Say(DesktopMessage(DesktopText::NoDisplay, language, name));
    std::_Exit(1);
}

}  // namespace

void PrepareDisplay() {
    const std::string platform =
        ChooseDisplayPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"));
    if (!platform.empty()) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
        platformSetForStart = true;
    }
    previousHandler = qInstallMessageHandler(HoldDuringStart);
}

void StartupMessagesDone() {
    qInstallMessageHandler(previousHandler);
    if (platformSetForStart) qunsetenv("QT_QPA_PLATFORM");
    for (const HeldMessage& message : Held()) {
        const QMessageLogger logger(nullptr, 0, nullptr, message.category.constData());
        switch (message.type) {
            case QtDebugMsg:
                logger.debug("%s", qUtf8Printable(message.text));
                break;
            case QtInfoMsg:
                logger.info("%s", qUtf8Printable(message.text));
                break;
            case QtWarningMsg:
                logger.warning("%s", qUtf8Printable(message.text));
                break;
            default:
                logger.critical("%s", qUtf8Printable(message.text));
                break;
        }
    }
    Held().clear();
    Held().shrink_to_fit();
}

void DisplayOpened(const std::string& language, const std::string& name) {
    StartupMessagesDone();
    if (IsWaylandPlatform(FromQt(QGuiApplication::platformName()))) {
        Say(DesktopMessage(DesktopText::WaylandLimits, language, name));
    }
}

void LoadToolkitTranslations(const std::string& language) {
    // Only the program's own languages: the setting never names a file to load.
    if (language != "fr") return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_fr"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

}  // namespace vistela
