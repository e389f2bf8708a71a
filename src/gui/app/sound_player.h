#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <memory>

class QIODevice;

// Plays a sound for the user to hear: an alarm file in its editor, a voice's example. The
// player itself is in the sound module, a library of its own with Qt Multimedia and the audio
// system behind it; the module is loaded the first time something is played, so that the start
// of the program does not pay for loading those libraries.
class SoundPlayer
{
public:
    // Called on the thread that made the player, from its event loop.
    struct Listener
    {
        std::function<void(bool playing)> playingChanged;
        std::function<void(const QString &text)> failed;
    };

    virtual ~SoundPlayer() = default; // stops what plays

    // Plays the file or address `source`; with `stream`, the sound is read from it (it must
    // outlive the playing) and `source` only names it.
    virtual void play(const QUrl &source, QIODevice *stream = nullptr) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual QUrl source() const = 0;
    virtual const QIODevice *sourceDevice() const = 0;
};

// What the sound module offers: players.
class SoundModule
{
public:
    virtual ~SoundModule() = default;
    virtual std::unique_ptr<SoundPlayer> createPlayer(SoundPlayer::Listener listener) = 0;
};

#define SoundModule_iid "com.halvion.HalvionIpConfigurator.SoundModule/1"
Q_DECLARE_INTERFACE(SoundModule, SoundModule_iid)

// The folder the program looks for the sound module in: beside the program's own libraries.
QString soundModuleFolder();
// The module's file in `folder`.
QString soundModuleFile(const QString &folder = soundModuleFolder());

// A player of the sound module in `folder`, which is loaded on the first call; nothing when the
// module is missing or cannot be loaded, with the reason in `error`.
std::unique_ptr<SoundPlayer> makeSoundPlayer(SoundPlayer::Listener listener, QString *error,
                                             const QString &folder = soundModuleFolder());
