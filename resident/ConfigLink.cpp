// SPDX-License-Identifier: MIT
// Starting, raising and ending the configuration window's process, and that process's life.
#include "resident/ConfigLink.h"

#include <QApplication>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>

#include "common/BuildSettings.h"
#include "common/SiteAddress.h"
#include "common/platform/System.h"
#include "common/platform/ViewerChannel.h"
#include "common/platform/qt/QtDialogs.h"
#include "common/platform/qt/QtLauncher.h"
#include "common/platform/qt/QtText.h"
#include "common/platform/qt/ViewerProcess.h"
#include "notifier/EngineModule.h"
#include "notifier/Notifier.h"
#include "resident/EngineLoader.h"

namespace vistela {
namespace {

constexpr char kRoleVariable[] = "VISTELA_CONFIGURATION";
constexpr char kPageVariable[] = "VISTELA_CONFIGURATION_PAGE";
constexpr char kLanguageVariable[] = "VISTELA_CONFIGURATION_LANGUAGE";
// A second opening: "open" and the page, hex-encoded, on one line (the window keeps the
// language it opened in).
constexpr char kOpen[] = "open";
// How long a window told to end may take before it is killed.
constexpr int kEndWaitMs = 3000;
// What the resident may send at most on one line.
constexpr qint64 kLongestLine = 64 * 1024;

QByteArray Hex(const std::string& text) {
    return QByteArray::fromStdString(text).toHex();
}

std::string Unhex(const QByteArray& hex) {
    return QByteArray::fromHex(hex).toStdString();
}

}  // namespace

std::optional<ConfigRequest> TakeConfigurationRequest() {
    const bool asked = qEnvironmentVariable(kRoleVariable) == QLatin1String("1");
    ConfigRequest request{FromQt(qEnvironmentVariable(kPageVariable)),
                          FromQt(qEnvironmentVariable(kLanguageVariable))};
    for (const char* variable : {kRoleVariable, kPageVariable, kLanguageVariable}) {
        qunsetenv(variable);
    }
    if (!asked) return std::nullopt;
    return request;
}

int RunConfigurationProcess(int channel, const ConfigRequest& request) {
    const std::string executable = FromQt(QCoreApplication::applicationFilePath());
    const ExecutableInfo exe = DescribeExecutable(executable);
    const EngineSearch& engine = LoadEngine(exe.folder);
    if (engine.module == nullptr) return EngineExitStatus(engine.problem);

    const std::string site = SiteBase(exe.folder);
    ConfigContext context{exe.folder,
                          exe.name,
                          request.language,
                          site,
                          std::string(build::kOrderMailbox),
                          PaymentPageUrl(site),
                          sys::LocalBuildBase(),
                          LoadedEngineFolder()};
    QtDialogs dialogs;
    QtLauncher launcher;
    // Without an owner; closing it discards it, and this process ends with it.
    const QPointer<QWidget> window =
        engine.module->createConfiguration(std::move(context), dialogs, launcher);
    QObject::connect(window, &QObject::destroyed, qApp, &QCoreApplication::quit);
    const auto open = [&engine, window](const std::string& infoUrl) {
        if (window == nullptr) return;
        engine.module->openConfiguration(window, infoUrl);
        window->show();
        window->raise();
        window->activateWindow();
    };
    open(request.infoUrl);

    // The resident asks for the window again over the channel; when it goes, so does this.
    QLocalSocket resident;
    resident.setSocketDescriptor(channel);
    QObject::connect(&resident, &QLocalSocket::disconnected, qApp, &QCoreApplication::quit);
    QObject::connect(&resident, &QLocalSocket::readyRead, &resident, [&resident, open] {
        while (resident.canReadLine()) {
            const QList<QByteArray> words = resident.readLine().trimmed().split(' ');
            if (words.size() == 2 && words[0] == kOpen) open(Unhex(words[1]));
        }
        if (resident.bytesAvailable() > kLongestLine) resident.abort();
    });
    const int status = QApplication::exec();
    delete window;  // still there when the resident went first
    return status;
}

ConfigLink::ConfigLink(QString program, QObject* parent)
    : QObject(parent), program_(std::move(program)) {}

ConfigLink::~ConfigLink() {
    End();
}

bool ConfigLink::IsOpen() const {
    return process_ != nullptr;
}

qint64 ConfigLink::Pid() const {
    return IsOpen() ? pid_ : 0;
}

void ConfigLink::Open(const ConfigRequest& request) {
    if (!IsOpen()) {
        Start(request);
        return;
    }
    if (channel_ == nullptr) return;
    const QByteArray line = QByteArray(kOpen) + ' ' + Hex(request.infoUrl) + '\n';
    channel_->write(line);
    channel_->flush();
}

void ConfigLink::Start(const ConfigRequest& request) {
    if (program_.isEmpty()) return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kRoleVariable), QStringLiteral("1"));
    environment.insert(QString::fromLatin1(kPageVariable), ToQt(request.infoUrl));
    environment.insert(QString::fromLatin1(kLanguageVariable), ToQt(request.language));
    std::string why;
    const auto child = StartChannelChild(
        program_, environment, this, [this] { OnFinished(); }, why);
    if (!child) {
        qWarning("vistela: the configuration window: %s", why.c_str());
        return;
    }
    process_ = child->process;
    pid_ = process_->processId();
    channel_ = new QLocalSocket(this);
    channel_->setSocketDescriptor(child->residentEnd);
}

void ConfigLink::OnFinished() {
    if (process_ == nullptr) return;
    const int status = process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : 0;
    // The engine's helpers go with it (a copy it started runs in a session of its own).
    sys::EndViewerGroup(pid_);
    process_->deleteLater();
    process_ = nullptr;
    if (channel_ != nullptr) channel_->deleteLater();
    channel_ = nullptr;
    pid_ = 0;
    emit closed(status);
}

void ConfigLink::End() {
    if (!IsOpen()) return;
    QProcess* process = process_;
    disconnect(process, nullptr, this, nullptr);
    // The window holds nothing to save: it ends at once.
    if (channel_ != nullptr) channel_->abort();
    process->terminate();
    if (!process->waitForFinished(kEndWaitMs)) {
        process->kill();
        process->waitForFinished(kEndWaitMs);
    }
    sys::EndViewerGroup(pid_);
    delete process;
    delete channel_;
    pid_ = 0;
}

}  // namespace vistela
