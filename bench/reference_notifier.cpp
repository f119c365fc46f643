// SPDX-License-Identifier: MIT
// The bare reference of the footprint benchmark: one frameless window of the notifier's size
// holding one web view, and a tray icon whose left click hides and shows the window.
//
// usage: reference_notifier URL
#include <unistd.h>

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setFixedSize(483, 343);  // the notifier window's 7245 x 5145 twips at 96 dpi
    QWebEngineView view(&window);
    view.setGeometry(window.rect());
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));

    QPixmap picture(32, 32);
    picture.fill(Qt::darkCyan);
    QSystemTrayIcon tray{QIcon(picture)};
    QObject::connect(&tray, &QSystemTrayIcon::activated,
                     [&window](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger)
                             window.setVisible(!window.isVisible());
                     });
    tray.show();
    window.show();
    return QApplication::exec();
}
