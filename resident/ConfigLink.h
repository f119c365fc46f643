// SPDX-License-Identifier: MIT
// The product's configuration window runs in a process of its own, started from this same
// executable as the viewer is: it holds the browser engine (its test pane) while it is open and
// gives all of that memory back when it closes, since the process ends with the window. The
// resident keeps a private channel to it, over which a second opening raises the window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <string>

class QLocalSocket;
class QProcess;

namespace vistela {

class Dialogs;
class Launcher;

// What the resident hands to its configuration process.
struct ConfigRequest {
    std::string infoUrl;   // the watched page, as the window's opening gets it
    std::string language;  // the notifier's current language
};

// In a starting process that was given a channel: the request when the resident started this
// process as its configuration window, nothing otherwise. Its entries are removed from the
// environment either way, so that nothing this process starts sees them.
std::optional<ConfigRequest> TakeConfigurationRequest();

// The configuration process's life, once its application exists: loads the engine's library,
// shows the window with the watched page and runs until the window closes or the resident
// goes. Returns the exit status (an engine problem's status when the library cannot be used).
int RunConfigurationProcess(int channel, const ConfigRequest& request);

class ConfigLink final : public QObject {
    Q_OBJECT
public:
    // `program`: the executable the window runs from (this one); "" opens none.
    explicit ConfigLink(QString program, QObject* parent = nullptr);
    ~ConfigLink() override;

    // Starts the window's process, or has the running one open again with `request`.
    void Open(const ConfigRequest& request);
    bool IsOpen() const;
    // The process id while one runs, else 0.
    qint64 Pid() const;
    // Ends the window's process now (the notifier quits).
    void End();

signals:
    // The window's process ended by itself, with its exit status.
    void closed(int exitStatus);

private:
    void Start(const ConfigRequest& request);
    void OnFinished();

    QString program_;
    QPointer<QProcess> process_;
    QPointer<QLocalSocket> channel_;
    qint64 pid_ = 0;
};

}  // namespace vistela
