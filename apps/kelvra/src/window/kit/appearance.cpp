/*
 * Decides light or dark for the application and keeps Qt's Fusion style and palette in line with
 * it. SystemAppearance starts from the platform palette's lightness, then, when a session bus is
 * named and connected, subscribes to the desktop portal's SettingChanged signal and asks Read for
 * the colour scheme asynchronously. Both paths feed apply_scheme, which emits changed only when
 * the stored appearance differs. WindowAppearance owns one SystemAppearance, syncs the toolkit
 * theme at construction and again on each change before calling its redraw callback.
 */
#include "window/kit/appearance.hpp"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace kelvra::theme {
namespace {


const QString portal_service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portal_path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings_interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearance_group = QStringLiteral("org.freedesktop.appearance");
const QString scheme_key = QStringLiteral("color-scheme");
constexpr std::uint32_t prefer_dark = 1;

// The portal's Read wraps the value in one more variant than SettingChanged.
std::uint32_t scheme_of(QVariant value)
{
    // Unwraps every QDBusVariant layer, so the doubly wrapped Read reply and the singly wrapped
    // signal value both reach the plain number.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const auto scheme = value.toUInt(&ok);
    // A value that doesn't convert to an unsigned number counts as scheme 0, which apply_scheme
    // treats as light.
    return ok ? scheme : 0;
}

std::uint8_t platform_appearance()
{
    const auto window = QGuiApplication::palette().color(QPalette::Window);
    // A window colour below half lightness counts as dark (2); for example lightness 0.17 gives 2
    // and 0.9 gives 0.
    return window.lightnessF() < 0.5 ? 2 : 0;
}

QPalette dark_palette()
{
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1e, 0x1e, 0x1e);
    const QColor text(0xe6, 0xe6, 0xe6);
    const QColor disabled_text(0x80, 0x80, 0x80);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled_text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::Midlight, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x2e, 0x6f, 0x7a));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x8f, 0xc7, 0xcf));
    // Disabled text roles get the grey so greyed-out inputs stay distinct from enabled text.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled_text);
    return palette;
}

} // namespace

std::uint8_t resolve_appearance(std::uint8_t choice, std::uint8_t window_appearance)
{
    // Choice 0 forces light and 1 forces dark (2); any other choice, such as the system value 2,
    // passes the window's appearance through unchanged, so a window value of 3 stays 3.
    if (choice == 0)
        return 0;
    if (choice == 1)
        return 2;
    return window_appearance;
}

void sync_appearance(std::uint8_t window_appearance)
{
    // Resolved values 2 and 3 both count as dark.
    const bool dark = resolve_appearance(CHOICE, window_appearance) >= 2;
    // The style is replaced only when its name differs from fusion; the palette below is applied
    // either way.
    if (QApplication::style()->name() != QStringLiteral("fusion"))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Light takes the style's own standard palette rather than a built one, so switching back from
    // dark restores the style's defaults.
    QApplication::setPalette(dark ? dark_palette() : QApplication::style()->standardPalette());
    // Top-level widgets are only asked to update; the new palette reaches them through the
    // application.
    for (auto* window : QApplication::topLevelWidgets())
        window->update();
}

bool session_bus_named()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A non-empty address is enough; nothing checks that a bus answers at it.
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat status {};
    // Otherwise only an existing socket named bus in the runtime folder counts; a missing file or
    // a file of another type yields false.
    return ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

SystemAppearance::SystemAppearance(QObject* parent)
    : QObject(parent)
    , appearance_(platform_appearance())
{
    if (!session_bus_named())
        return;
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribing before the Read call is sent means changes arriving while the read is pending
    // are still received.
    bus.connect(portal_service, portal_path, settings_interface, QStringLiteral("SettingChanged"), this,
        SLOT(on_setting_changed(QDBusMessage)));
    auto read = QDBusMessage::createMethodCall(portal_service, portal_path, settings_interface, QStringLiteral("Read"));
    read << appearance_group << scheme_key;
    // Parented to this object, the watcher is destroyed with it; otherwise the lambda deletes it
    // once the reply has been handled.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // An error reply, such as no portal answering, leaves the platform-derived value in place.
        if (reply.isValid())
            apply_scheme(scheme_of(QVariant::fromValue(reply.value())));
    });
}

void SystemAppearance::on_setting_changed(const QDBusMessage& message)
{
    const auto arguments = message.arguments();
    // SettingChanged carries the group, the key and the value; any other shape is ignored, as are
    // other groups and keys.
    if (arguments.size() != 3)
        return;
    if (arguments[0].toString() == appearance_group && arguments[1].toString() == scheme_key)
        apply_scheme(scheme_of(arguments[2]));
}

void SystemAppearance::apply_scheme(std::uint32_t scheme)
{
    // Only scheme 1 means dark; every other value, including unreadable ones mapped to 0, means
    // light.
    const std::uint8_t appearance = scheme == prefer_dark ? 2 : 0;
    // Repeated or unchanged values emit nothing, so listeners resync only on a real change.
    if (appearance == appearance_)
        return;
    appearance_ = appearance;
    emit changed();
}

WindowAppearance::WindowAppearance(std::function<void()> redraw, QObject* parent)
    : QObject(parent)
    , redraw_(std::move(redraw))
{
    // system_ is fully constructed before this body runs, so its platform-derived value is applied
    // at once; the portal's answer arrives later through changed.
    sync_appearance(system_.appearance());
    connect(&system_, &SystemAppearance::changed, this, [this] {
        // The palette is set before redraw_ runs so the owner's redraw sees the new theme; redraw_
        // must hold a callable.
        sync_appearance(system_.appearance());
        redraw_();
    });
}

} // namespace kelvra::theme
