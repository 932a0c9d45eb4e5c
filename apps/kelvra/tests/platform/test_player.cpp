/*
 * Provides an MPRIS player for tests. TestPlayer claims a bus name on a session-bus connection of
 * its own and exports a PlayerAdaptor that answers org.mpris.MediaPlayer2.Player on its own
 * thread. The adaptor notes each slot call and volume write in PlayerState. For calls that change
 * status or volume, it also updates that state and sends PropertiesChanged itself. Every
 * PlayerState accessor takes the same mutex, so the test thread can read the log while the player
 * thread writes it.
 */
#include "test_player.hpp"

#include <QDBusMessage>
#include <QMutexLocker>

#include <stdexcept>

namespace kelvra::app::platform::testing {

PlayerLog PlayerState::log() const
{
    QMutexLocker guard(&lock_);
    // Returns a copy, so the caller can read it after the lock is released.
    return log_;
}

void PlayerState::note(const QString& call)
{
    QMutexLocker guard(&lock_);
    log_.calls.append(call);
}

void PlayerState::set_status(const QString& status)
{
    QMutexLocker guard(&lock_);
    log_.status = status;
}

void PlayerState::set_volume(double volume)
{
    QMutexLocker guard(&lock_);
    log_.volume = volume;
}

void PlayerState::set_track(QString title, QStringList artists)
{
    QMutexLocker guard(&lock_);
    title_ = std::move(title);
    artists_ = std::move(artists);
}

QString PlayerState::status() const
{
    QMutexLocker guard(&lock_);
    return log_.status;
}

double PlayerState::volume() const
{
    QMutexLocker guard(&lock_);
    return log_.volume;
}

QVariantMap PlayerState::metadata() const
{
    QMutexLocker guard(&lock_);
    // A title string and a list of artists under the keys MPRIS clients read.
    return { { "xesam:title", title_ }, { "xesam:artist", artists_ } };
}

PlayerAdaptor::PlayerAdaptor(QObject* parent, PlayerState& state, QDBusConnection bus)
    : QDBusAbstractAdaptor(parent), state_(state), bus_(std::move(bus))
{
}

void PlayerAdaptor::set_volume(double volume)
{
    // Noted even when the change is ignored, so a test can see a write the player refused.
    state_.note(QString("Volume=%1").arg(volume));
    // With ignores_volume set, the volume stays and no signal is sent.
    if (state_.ignores_volume)
        return;
    state_.set_volume(volume);
    changed("Volume", volume);
}

void PlayerAdaptor::PlayPause()
{
    state_.note("PlayPause");
    // Any status other than Playing becomes Playing.
    state_.set_status(state_.status() == "Playing" ? "Paused" : "Playing");
    changed("PlaybackStatus", state_.status());
}

void PlayerAdaptor::Next()
{
    // Only logged; the track and status stay as they are.
    state_.note("Next");
}

void PlayerAdaptor::Previous()
{
    state_.note("Previous");
}

void PlayerAdaptor::Pause()
{
    state_.note("Pause");
    state_.set_status("Paused");
    changed("PlaybackStatus", state_.status());
}

void PlayerAdaptor::changed(const QString& property, const QVariant& value)
{
    // Sent from the object path the player is registered at.
    QDBusMessage signal = QDBusMessage::createSignal(
        "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties", "PropertiesChanged");
    // PropertiesChanged carries the interface name, the changed values and an empty list of
    // invalidated names.
    signal << QString("org.mpris.MediaPlayer2.Player") << QVariantMap { { property, value } } << QStringList {};
    bus_.send(signal);
}

// Uses a connection named after the service instead of the default one, so each player can be
// disconnected on its own.
TestPlayer::TestPlayer(const QString& service)
    : service_(service), bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "test-player-" + service))
{
    object_ = new QObject;
    state_ = new PlayerState(object_);
    // The adaptor is a child of object_ and is freed with it.
    new PlayerAdaptor(object_, *state_, bus_);
    if (!bus_.registerObject("/org/mpris/MediaPlayer2", object_, QDBusConnection::ExportAdaptors)
        || !bus_.registerService(service_)) {
        // Deleting object_ also frees its child state and adaptor.
        delete object_;
        throw std::runtime_error("the test player could not take its name: "
                                 + bus_.lastError().message().toStdString());
    }
    // Children move with their parent, so the state and adaptor belong to thread_ from here on.
    object_->moveToThread(&thread_);
    thread_.start();
}

TestPlayer::~TestPlayer()
{
    // The name and object are released before the thread stops and the object is deleted.
    bus_.unregisterService(service_);
    bus_.unregisterObject("/org/mpris/MediaPlayer2");
    thread_.quit();
    thread_.wait();
    delete object_;
    // Closes the connection opened under this name in the constructor.
    QDBusConnection::disconnectFromBus("test-player-" + service_);
}

}
