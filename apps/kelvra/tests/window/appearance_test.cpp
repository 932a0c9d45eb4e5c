/*
 * Tests how the colour appearance is resolved and applied and how the system's scheme is read from
 * the desktop portal over D-Bus. resolve_appearance combines the user's choice (the global CHOICE)
 * with the system appearance, and sync_appearance puts the application palette and the fusion
 * style in the result. SystemAppearance reads the portal's color-scheme once at start and again on
 * SettingChanged, emitting changed each time it counts. WindowAppearance calls its redraw callback
 * on such changes. FakePortal stands in for the portal on the session bus, and ChoiceGuard
 * restores CHOICE so tests do not leak it.
 */
#include "window/kit/appearance.hpp"
#include "window/kit/palette.hpp"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QPainter>
#include <QStyle>
#include <QTest>

#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kelvra::theme {
namespace {

// The desktop portal's settings interface as far as the console reads it.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Opens a separate named connection to the session bus, exports its slots and signals at the
    // portal's object path, and claims the portal's service name. registered_ records whether the
    // name was claimed so tests can stop early when it was not.
    explicit FakePortal(std::uint32_t scheme)
        : scheme_(scheme)
        , bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal")))
    {
        bus_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        registered_ = bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    // Releases the name and the object before dropping the connection, so the next test's portal
    // can claim the same name again.
    ~FakePortal() override
    {
        bus_.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    // True only when the service name was claimed in the constructor.
    bool registered() const { return registered_; }

    // Stores the new scheme before emitting, so a Read prompted by the signal already sees the new
    // value.
    void change(const QString& group, const QString& key, std::uint32_t scheme)
    {
        scheme_ = scheme;
        emit SettingChanged(group, key, QDBusVariant(scheme));
    }

public slots:
    // Answers a variant nested inside a variant, which is the shape the portal's Read returns. Any
    // group and key other than the appearance colour scheme read as 0.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group != QStringLiteral("org.freedesktop.appearance") || key != QStringLiteral("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(0u)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme_)));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    // The colour-scheme value Read reports; only change updates it.
    std::uint32_t scheme_;
    QDBusConnection bus_;
    bool registered_ = false;
};

class ChoiceGuard {
public:
    // Puts CHOICE back to 2, the System choice, when the test ends, even if an assertion returns
    // early.
    ~ChoiceGuard() { CHOICE = 2; }
};

// Judges the toolkit dark when the window background's lightness is below one half.
bool application_is_dark()
{
    return QApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

TEST(Appearance, ChoiceAndWindowAppearanceResolve)
{
    struct Case {
        std::uint8_t choice;
        std::uint8_t window;
        std::uint8_t resolved;
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 2, 0}, {0, 3, 0}, // light whatever the system says
        {1, 0, 2}, {1, 1, 2}, {1, 3, 2}, // dark whatever the system says
        {2, 0, 0}, {2, 1, 1}, {2, 2, 2}, {2, 3, 3}, // the system's own, vibrant kinds too
        {7, 1, 1}, {7, 3, 3}, // any other choice behaves as System
    };
    // The choice and window values are printed on failure because the table rows have no names.
    for (const auto& c : cases)
        EXPECT_EQ(resolve_appearance(c.choice, c.window), c.resolved) << int(c.choice) << " " << int(c.window);
}

TEST(Appearance, SyncPutsTheToolkitInTheResolvedMode)
{
    ChoiceGuard guard;
    struct Case {
        std::uint8_t choice;
        std::uint8_t window;
        bool dark;
    };
    // Choice 9, an unknown one, follows the system value 2 and comes out dark.
    const Case cases[] = {{0, 2, false}, {1, 0, true}, {2, 3, true}, {2, 1, false}, {9, 2, true}};
    for (const auto& c : cases) {
        CHOICE = c.choice;
        sync_appearance(c.window);
        EXPECT_EQ(application_is_dark(), c.dark) << int(c.choice) << " " << int(c.window);
        // Every sync also leaves the application on the fusion style.
        EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    }
}

TEST(Appearance, WithoutAPortalThePlatformPaletteDecides)
{
    const SystemAppearance system;
    QCoreApplication::processEvents();
    EXPECT_EQ(system.appearance(), 0); // the offscreen platform's palette is light
}

TEST(Appearance, ThePortalTurnsTheSystemDarkThenLight)
{
    // The portal reports 1 from the start, so the start-up read already resolves to dark (2).
    FakePortal portal(1);
    ASSERT_TRUE(portal.registered());
    SystemAppearance system;
    QSignalSpy changed(&system, &SystemAppearance::changed);
    // The first changed signal comes from the start-up read, not from a portal change.
    ASSERT_TRUE(changed.wait(5000)); // the start-up read
    EXPECT_EQ(system.appearance(), 2);

    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(system.appearance(), 0); // prefer light is light

    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(system.appearance(), 2);

    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(system.appearance(), 0); // no preference is light
    // One signal from start-up plus one for each of the three changes makes four.
    EXPECT_EQ(changed.count(), 4);
}

TEST(Appearance, OtherPortalSettingsAreIgnored)
{
    FakePortal portal(1);
    ASSERT_TRUE(portal.registered());
    SystemAppearance system;
    QSignalSpy changed(&system, &SystemAppearance::changed);
    ASSERT_TRUE(changed.wait(5000));
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 0);
    portal.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 0);
    // A change that does count arrives after the two ignored ones.
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(changed.wait(5000));
    // Only the start-up read and the final color-scheme change count; the accent colour and the
    // other group emitted nothing.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(system.appearance(), 0);
}

// A view that builds its palette at every paint, as every view does.
class PaletteView : public QWidget {
public:
    // Keeps a reference to the appearance, which must outlive the view.
    explicit PaletteView(const WindowAppearance& appearance)
        : appearance_(appearance)
    {
        resize(40, 20);
    }

protected:
    // Fills the whole widget with the background of the currently resolved palette. A change to
    // the appearance shows up only after a repaint, which is what the redraw callback asks for.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Palette::for_appearance(appearance_.resolved()).bg.color());
    }

private:
    const WindowAppearance& appearance_;
};

// Renders the widget off screen and samples (5, 5), inside the 40 by 20 widget, so the result is
// the filled background.
QRgb painted(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    widget.render(&image);
    return image.pixel(5, 5);
}

TEST(Appearance, TheWindowRepaintsDarkThenLightAsThePortalSays)
{
    ChoiceGuard guard;
    FakePortal portal(0);
    ASSERT_TRUE(portal.registered());
    int redraws = 0;
    std::unique_ptr<PaletteView> view;
    // The callback reaches the view through the unique_ptr set just below, so it must not fire
    // before that assignment. It counts redraws so the test can wait for each portal change.
    WindowAppearance appearance([&] {
        ++redraws;
        view->update();
    });
    view = std::make_unique<PaletteView>(appearance);
    const auto light_bg = Palette::for_appearance(0).bg.color().rgb();
    const auto dark_bg = Palette::for_appearance(2).bg.color().rgb();
    // The portal starts at 0 (no preference), which reads as light.
    EXPECT_EQ(painted(*view), light_bg);

    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return redraws == 1; }, 5000));
    EXPECT_EQ(painted(*view), dark_bg);
    EXPECT_TRUE(application_is_dark());

    // Chosen light, the system turning light again redraws, and nothing visible changes.
    CHOICE = 0;
    sync_appearance(appearance.system());
    EXPECT_EQ(painted(*view), light_bg);
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return redraws == 2; }, 5000));
    EXPECT_EQ(painted(*view), light_bg);
    EXPECT_FALSE(application_is_dark());
}

// A bus is asked for only where the environment names one; else the bus
// library would fork a helper to launch a bus of its own.
TEST(Appearance, TheSessionBusIsAskedForOnlyWhereTheEnvironmentNamesOne)
{
    // The two variables are saved here and restored after the cases, so the rest of the process
    // sees the environment it started with.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir with_socket;
    QTemporaryDir with_file;
    QTemporaryDir empty;
    ASSERT_TRUE(with_socket.isValid() && with_file.isValid() && empty.isValid());
    // A Unix socket bound to "bus" inside one temporary folder makes a runtime dir that holds a
    // real socket. The other folders hold a plain file of that name, or nothing.
    const int bus = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(bus, 0);
    sockaddr_un place {};
    place.sun_family = AF_UNIX;
    const QByteArray path = with_socket.filePath(QStringLiteral("bus")).toUtf8();
    // The path has to fit in sun_path with at least one byte to spare for the terminating zero,
    // which the zeroed struct provides.
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof place.sun_path);
    std::memcpy(place.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(bus, reinterpret_cast<const sockaddr*>(&place), sizeof place), 0);
    QFile(with_file.filePath(QStringLiteral("bus"))).open(QIODevice::WriteOnly);
    struct Case {
        QByteArray address;
        QString runtime;
        bool named;
    };
    // An explicit address counts by itself. A runtime dir counts only if its "bus" entry is a
    // socket, and both variables empty count as no bus.
    const Case cases[] = {
        { "unix:path=/run/user/1000/bus", {}, true },
        { {}, with_socket.path(), true },
        { {}, with_file.path(), false }, // a file, not a socket
        { {}, empty.path(), false },
        { {}, {}, false },
    };
    for (const Case& each : cases) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", each.address);
        qputenv("XDG_RUNTIME_DIR", each.runtime.toUtf8());
        // The address and runtime dir are printed on failure to tell the cases apart.
        EXPECT_EQ(session_bus_named(), each.named) << each.address.constData() << " " << each.runtime.toStdString();
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
    ::close(bus);
}

} // namespace
} // namespace kelvra::theme

#include "appearance_test.moc"
