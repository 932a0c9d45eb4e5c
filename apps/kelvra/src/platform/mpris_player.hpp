#pragma once

#include "kelvra/appcore/media/spotify.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <expected>
#include <string>

namespace kelvra::app::platform {

// The Spotify app's media-player interface on the session bus.
inline constexpr const char* spotify_service = "org.mpris.MediaPlayer2.spotify";

// Speaks to a player through its MPRIS interface. Every message goes out
// without auto-start, so a player that is not running is never started.
class MprisPlayer final : public appcore::SpotifyPlayer {
public:
    explicit MprisPlayer(QDBusConnection bus = QDBusConnection::sessionBus(), QString service = spotify_service);

    bool running() override;
    std::expected<void, std::string> call(appcore::PlayerCall call) override;
    std::expected<void, std::string> set_volume(double volume) override;
    std::expected<appcore::PlayerProperties, std::string> properties() override;

private:
    QDBusMessage method(const char* interface, const char* name) const;
    std::expected<QDBusMessage, std::string> send(QDBusMessage message);

    QDBusConnection bus_;
    QString service_;
};

}
