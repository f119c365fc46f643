// SPDX-License-Identifier: MIT
// Tray hosts of a free desktop: a StatusNotifier host on the session bus, or an XEmbed tray
// that owns the X screen's tray selection. Both announce themselves: the bus tells when the
// watcher's name changes hands and the watcher when a host registers; the X server passes on
// the MANAGER message a new tray sends, and the end of the tray's window. So nothing is
// looked at between those.
//
// The toolkit is not asked: each of its answers opens a bus connection of its own and makes
// a platform icon, and the first one fixes, for the whole run, the way its icons dock.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdlib>
#include <string>

#include "common/platform/qt/TrayHostWatch.h"

#ifdef VISTELA_WITH_XCB
#include <xcb/xcb.h>
#endif

namespace vistela {
namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
constexpr int kCallTimeoutMs = 2000;

#ifdef VISTELA_WITH_XCB
// The XEmbed tray of the default screen, on a connection of our own: its event mask on the
// root window is ours alone and leaves the toolkit's untouched.
class XEmbedTray final : public QObject {
    Q_OBJECT
public:
    XEmbedTray() {
        int screenNumber = 0;
        connection_ = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection_)) return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
        if (screens.rem == 0) return;
        root_ = screens.data->root;
        selection_ = Atom("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
        manager_ = Atom("MANAGER");
        // A new tray announces itself with a MANAGER message to the root window's structure
        // listeners.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        FollowOwner();
        notifier_ =
            new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &XEmbedTray::Read);
    }
    ~XEmbedTray() override { xcb_disconnect(connection_); }

    bool Present() const { return owner_ != XCB_WINDOW_NONE; }

signals:
    void changed();

private:
    xcb_atom_t Atom(const std::string& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_,
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.data()),
            nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    // Asks who owns the selection now, and listens for the end of its window.
    void FollowOwner() {
        xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
        const xcb_window_t owner = reply != nullptr ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
        std::free(reply);
        if (owner != XCB_WINDOW_NONE && owner != owner_) {
            // A window that is gone already makes an error, read and dropped with the events.
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection_, owner, XCB_CW_EVENT_MASK, &mask);
        }
        owner_ = owner;
        xcb_flush(connection_);
    }

    void Read() {
        bool news = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            switch (event->response_type & 0x7f) {
                case XCB_CLIENT_MESSAGE: {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    news |= message->type == manager_ && message->data.data32[1] == selection_;
                    break;
                }
                case XCB_DESTROY_NOTIFY:
                    news |= reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == owner_;
                    break;
                default:
                    break;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection_)) {
            // The X server is gone: nothing more will come.
            notifier_->setEnabled(false);
            owner_ = XCB_WINDOW_NONE;
            emit changed();
            return;
        }
        if (!news) return;
        FollowOwner();
        emit changed();
    }

    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
};
#endif

class FreeDesktopProbe final : public TrayHostProbe {
    Q_OBJECT
public:
    FreeDesktopProbe() : bus_(QDBusConnection::sessionBus()) {
        if (bus_.isConnected()) {
            auto* watcher = new QDBusServiceWatcher(kWatcherService, bus_,
                                                    QDBusServiceWatcher::WatchForOwnerChange, this);
            connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                    &FreeDesktopProbe::Ask);
            // From whoever sends them: the watcher's name may change hands at any time, and
            // a signal only makes the probe ask.
            for (const char* name :
                 {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
                bus_.connect(QString(), kWatcherPath, kWatcherInterface, QString::fromLatin1(name),
                             this, SLOT(Ask()));
            }
            // The first answer is waited for: the icon is made, or not, on it.
            host_ = HostRegistered(bus_.call(HostQuestion(), QDBus::Block, kCallTimeoutMs));
        }
#ifdef VISTELA_WITH_XCB
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            xembed_ = new XEmbedTray;
            xembed_->setParent(this);
            connect(xembed_, &XEmbedTray::changed, this, &TrayHostProbe::changed);
        }
#endif
    }

    bool Present() override {
#ifdef VISTELA_WITH_XCB
        if (xembed_ != nullptr && xembed_->Present()) return true;
#endif
        return host_;
    }
    bool Signalled() const override {
        return true;
    }

private slots:
    // Asks the watcher again, without waiting: the answer comes as a change.
    void Ask() {
        auto* pending =
            new QDBusPendingCallWatcher(bus_.asyncCall(HostQuestion(), kCallTimeoutMs), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* call) {
                    call->deleteLater();
                    host_ = HostRegistered(call->reply());
                    emit changed();
                });
    }

private:
    // Whether a host has registered with the watcher.
    static QDBusMessage HostQuestion() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << kWatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
        return get;
    }
    static bool HostRegistered(const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return false;
        }
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
    }

    QDBusConnection bus_;
    bool host_ = false;
#ifdef VISTELA_WITH_XCB
    XEmbedTray* xembed_ = nullptr;
#endif
};

}  // namespace

std::unique_ptr<TrayHostProbe> DesktopTrayProbe() {
    return std::make_unique<FreeDesktopProbe>();
}

}  // namespace vistela

#include "TrayHostProbeUnix.moc"
