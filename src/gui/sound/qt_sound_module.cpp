// The sound module: SoundPlayer on Qt Multimedia. Built as a library of its own and loaded
// when the program first plays a sound (gui/app/sound_player.h).
#include "gui/app/sound_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>

namespace {

class QtSoundPlayer final : public SoundPlayer
{
public:
    explicit QtSoundPlayer(Listener listener)
        : m_listener(std::move(listener))
    {
        m_player.setAudioOutput(&m_audio);
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player,
                         [this](QMediaPlayer::PlaybackState state) {
                             if (m_listener.playingChanged)
                                 m_listener.playingChanged(state == QMediaPlayer::PlayingState);
                         });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error, const QString &text) {
                             ++m_failures;
                             m_player.stop();
                             if (m_listener.failed)
                                 m_listener.failed(text);
                         });
    }

    ~QtSoundPlayer() override
    {
        // Nothing is told on the way out: the listener's owner is going.
        m_listener = {};
        m_player.stop();
    }

    void play(const QUrl &source, QIODevice *stream) override
    {
        m_player.stop();
        const int failuresBefore = m_failures;
        if (stream)
            m_player.setSourceDevice(stream, source);
        else
            m_player.setSource(source);
        // A source that fails as it is set (a file that can't be opened) has been told, and is
        // not started: it would show as playing while nothing plays. (The player's own error()
        // stays set after a failure, even for the good sources that follow.)
        if (m_failures == failuresBefore)
            m_player.play();
    }
    void stop() override { m_player.stop(); }
    bool isPlaying() const override
    {
        return m_player.playbackState() == QMediaPlayer::PlayingState;
    }
    QUrl source() const override { return m_player.source(); }
    const QIODevice *sourceDevice() const override { return m_player.sourceDevice(); }

private:
    Listener m_listener;
    int m_failures = 0;
    QAudioOutput m_audio;
    QMediaPlayer m_player; // declared after its output, so that it goes first
};

} // namespace

class QtSoundModule final
    : public QObject
    , public SoundModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SoundModule_iid)
    Q_INTERFACES(SoundModule)

public:
    std::unique_ptr<SoundPlayer> createPlayer(SoundPlayer::Listener listener) override
    {
        return std::make_unique<QtSoundPlayer>(std::move(listener));
    }
};

#include "qt_sound_module.moc"
