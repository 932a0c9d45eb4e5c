#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <memory>

namespace kelvra::app::platform::testing {

// What the test player was asked, as the test reads it.
struct PlayerLog {
    QStringList calls; // "PlayPause", ..., "Volume=0.72"
    QString status = "Playing";
    double volume = 0.8;
};

// The player's state, guarded: the bus calls it on the player's thread
// while the test reads it on its own.
class PlayerState : public QObject {
    Q_OBJECT
public:
    explicit PlayerState(QObject* parent = nullptr) : QObject(parent) { }

    PlayerLog log() const;
    void note(const QString& call);
    void set_status(const QString& status);
    void set_volume(double volume);
    void set_track(QString title, QStringList artists);
    QString status() const;
    double volume() const;
    QVariantMap metadata() const;

    bool ignores_volume = false;

private:
    mutable QMutex lock_;
    PlayerLog log_;
    QString title_ = "Hymn";
    QStringList artists_ = { "Choir" };
};

// org.mpris.MediaPlayer2.Player as the Spotify app offers it. QtDBus leaves
// the change signals to the adaptor, so it sends PropertiesChanged itself.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playback_status)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE set_volume)
public:
    PlayerAdaptor(QObject* parent, PlayerState& state, QDBusConnection bus);

    QString playback_status() const { return state_.status(); }
    QVariantMap metadata() const { return state_.metadata(); }
    double volume() const { return state_.volume(); }
    void set_volume(double volume);

public slots:
    void PlayPause();
    void Next();
    void Previous();
    void Pause();

private:
    void changed(const QString& property, const QVariant& value);

    PlayerState& state_;
    QDBusConnection bus_;
};

// A player on the session bus under a name, answering on a thread of its own
// until it is destroyed.
class TestPlayer {
public:
    explicit TestPlayer(const QString& service = "org.mpris.MediaPlayer2.spotify");
    ~TestPlayer();

    PlayerState& state() { return *state_; }

private:
    QString service_;
    QDBusConnection bus_;
    QThread thread_;
    QObject* object_ = nullptr;
    PlayerState* state_ = nullptr;
};

}
