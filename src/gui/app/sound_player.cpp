#include "gui/app/sound_player.h"

#include "gui/app/media_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

using namespace Qt::StringLiterals;

QString soundModuleFolder()
{
    // Where the module lies relative to the program, the same in the build folder and once
    // installed (set by the build).
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/'
                           + QStringLiteral(HALVION_SOUND_MODULE_PATH));
}

QString soundModuleFile(const QString &folder)
{
    return folder + u'/' + QStringLiteral(HALVION_SOUND_MODULE_FILE);
}

std::unique_ptr<SoundPlayer> makeSoundPlayer(SoundPlayer::Listener listener, QString *error,
                                             const QString &folder)
{
    const QString file = soundModuleFile(folder);
    // A loaded module stays loaded (QPluginLoader keeps its instance); the next call finds it.
    QPluginLoader loader(file);
    auto *module = qobject_cast<SoundModule *>(loader.instance());
    if (!module) {
        if (error) {
            *error = QCoreApplication::translate("SoundPlayer",
                                                 "Sound can't be played: the sound module %1 could "
                                                 "not be loaded (%2).")
                             .arg(QDir::toNativeSeparators(file), loader.errorString());
        }
        return nullptr;
    }
    chooseMediaBackend();
    return module->createPlayer(std::move(listener));
}
