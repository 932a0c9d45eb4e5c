/*
 * Drives a media player on the session D-Bus through the MPRIS Player interface and the standard
 * Properties interface. Each public method builds a call with `method`, which fixes the service
 * name and object path, then hands it to `send`. `send` blocks for up to three seconds and turns
 * any answer that is not a reply into an error string. Commands and the volume setter keep only
 * success or that error, while `properties` reads the single map that GetAll returns and picks out
 * status, title, artists and volume.
 */
#include "platform/mpris_player.hpp"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantMap>

namespace kelvra::app::platform {

namespace {

constexpr const char* player_path = "/org/mpris/MediaPlayer2";
constexpr const char* player_interface = "org.mpris.MediaPlayer2.Player";
constexpr const char* properties_interface = "org.freedesktop.DBus.Properties";
// A player that hangs must not hold the Spotify threads for long.
constexpr int call_timeout_ms = 3000;

// Maps each player call to its MPRIS method name; a value outside the listed cases falls out of
// the switch and goes out as PlayPause.
const char* method_name(appcore::PlayerCall call)
{
    switch (call) {
    case appcore::PlayerCall::PlayPause:
        return "PlayPause";
    case appcore::PlayerCall::Next:
        return "Next";
    case appcore::PlayerCall::Previous:
        return "Previous";
    case appcore::PlayerCall::Pause:
        return "Pause";
    }
    return "PlayPause";
}

// Maps sent over D-Bus arrive as a QDBusArgument inside the variant and must be demarshalled; an
// empty variant, as for a missing key, gives an empty map, so later lookups read as empty.
QVariantMap as_map(const QVariant& value)
{
    return qdbus_cast<QVariantMap>(value);
}

// xesam:artist is a list of names; a player that sends one name is taken
// at its word.
QStringList as_names(const QVariant& value)
{
    // A list can arrive still marshalled as a QDBusArgument. A bare string becomes a one-name
    // list, and anything else goes through QVariant's own list conversion.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QStringList>(value);
    if (value.typeId() == QMetaType::QString)
        return { value.toString() };
    return value.toStringList();
}

// Drops the body of a successful reply, keeping only the error text of a failed call.
std::expected<void, std::string> without_reply(const std::expected<QDBusMessage, std::string>& reply)
{
    if (!reply)
        return std::unexpected(reply.error());
    return {};
}

std::vector<std::string> to_strings(const QStringList& list)
{
    std::vector<std::string> strings;
    for (const QString& text : list)
        strings.push_back(text.toStdString());
    return strings;
}

}

MprisPlayer::MprisPlayer(QDBusConnection bus, QString service) : bus_(std::move(bus)), service_(std::move(service)) { }

// The player counts as running only when the bus is connected and its service name has an owner; a
// query that fails gives an invalid reply and also counts as not running.
bool MprisPlayer::running()
{
    if (!bus_.isConnected())
        return false;
    const QDBusReply<bool> owned = bus_.interface()->isServiceRegistered(service_);
    return owned.isValid() && owned.value();
}

QDBusMessage MprisPlayer::method(const char* interface, const char* name) const
{
    return QDBusMessage::createMethodCall(service_, player_path, interface, name);
}

std::expected<QDBusMessage, std::string> MprisPlayer::send(QDBusMessage message)
{
    if (!bus_.isConnected())
        return std::unexpected("not connected to the session bus");
    // With auto-start off, the bus daemon may not launch the service to deliver the call, so a
    // call to an absent player fails instead.
    message.setAutoStartService(false);
    // Blocks the calling thread until the reply or the timeout; an error reply and a timeout both
    // come back as a message of another type.
    QDBusMessage reply = bus_.call(message, QDBus::Block, call_timeout_ms);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // Prefers the readable error text and falls back to the error name when the text is empty.
        const QString text = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        return std::unexpected(text.toStdString());
    }
    return reply;
}

std::expected<void, std::string> MprisPlayer::call(appcore::PlayerCall call)
{
    return without_reply(send(method(player_interface, method_name(call))));
}

std::expected<void, std::string> MprisPlayer::set_volume(double volume)
{
    QDBusMessage message = method(properties_interface, "Set");
    // Properties.Set takes the interface name, the property name and the value, in that order; the
    // QDBusVariant wrapper sends the double as a variant, as Set's signature requires.
    message << QString(player_interface) << QString("Volume") << QVariant::fromValue(QDBusVariant(volume));
    return without_reply(send(std::move(message)));
}

std::expected<appcore::PlayerProperties, std::string> MprisPlayer::properties()
{
    QDBusMessage message = method(properties_interface, "GetAll");
    message << QString(player_interface);
    const auto reply = send(std::move(message));
    if (!reply)
        return std::unexpected(reply.error());
    // GetAll answers with one a{sv} map as its first argument; a reply with no arguments is an
    // error rather than empty properties.
    if (reply->arguments().isEmpty())
        return std::unexpected("the player's properties came without a value");

    const QVariantMap values = as_map(reply->arguments().constFirst());
    // Metadata is a nested map; a player that sends none leaves the title empty and the artist
    // list empty.
    const QVariantMap metadata = as_map(values.value("Metadata"));
    appcore::PlayerProperties properties;
    properties.playback_status = values.value("PlaybackStatus").toString().toStdString();
    properties.title = metadata.value("xesam:title").toString().toStdString();
    properties.artists = to_strings(as_names(metadata.value("xesam:artist")));
    // Volume stays unset unless the key is present and converts to a number, so a missing volume
    // is never reported as 0.
    bool is_number = false;
    const double volume = values.value("Volume").toDouble(&is_number);
    if (values.contains("Volume") && is_number)
        properties.volume = volume;
    return properties;
}

}
