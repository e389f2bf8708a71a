// The sound player and its module: Qt Multimedia is loaded only when a player is first made, the
// player the module makes plays files and streams, and a module that cannot be loaded is told.
#include "gui/app/sound_player.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

bool multimediaMapped()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

// Half a second of silence: 8 kHz, 8 bits, mono.
QByteArray silentWave()
{
    const quint32 samples = 4000;
    auto le32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    QByteArray wave = "RIFF" + le32(36 + samples) + "WAVEfmt " + le32(16);
    wave += QByteArray::fromHex(
            "01000100401f0000401f000001000800"); // PCM, 1 channel, 8000 Hz, 8 bits
    wave += "data" + le32(samples) + QByteArray(samples, '\x80');
    return wave;
}

} // namespace

class TestSoundPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsOnFirstUse();
    void playsFilesAndStreams();
    void unloadableModule_data();
    void unloadableModule();
};

void TestSoundPlayer::loadsOnFirstUse()
{
    if (!QFile::exists(u"/proc/self/maps"_s))
        QSKIP("no /proc/self/maps to see the loaded libraries in");
    // The windows link no multimedia: a start pays nothing for it.
    QVERIFY(!multimediaMapped());
    QString error;
    const std::unique_ptr<SoundPlayer> player = makeSoundPlayer({}, &error);
    QVERIFY2(player, qPrintable(error));
    QVERIFY(multimediaMapped());
}

void TestSoundPlayer::playsFilesAndStreams()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"silence.wav"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(silentWave()) > 0);
    file.close();

    QString error;
    QStringList failures;
    const std::unique_ptr<SoundPlayer> player = makeSoundPlayer({{},
                                                                 [&](const QString &text) {
                                                                     failures.append(text);
                                                                 }},
                                                                &error);
    QVERIFY2(player, qPrintable(error));
    QVERIFY(!player->isPlaying());

    const QUrl fileUrl = QUrl::fromLocalFile(file.fileName());
    player->play(fileUrl);
    // Whether it plays depends on the machine's audio; after a failure it must do the same.
    const bool playsAGoodFile = player->isPlaying();
    QCOMPARE(player->source(), fileUrl);
    QVERIFY(!player->sourceDevice());

    QBuffer stream;
    stream.setData(silentWave());
    QVERIFY(stream.open(QIODevice::ReadOnly));
    const QUrl address(u"https://example.invalid/speaker_0.wav"_s);
    player->play(address, &stream);
    QCOMPARE(player->source(), address);
    QCOMPARE(player->sourceDevice(), &stream);

    player->stop();
    QVERIFY(!player->isPlaying());

    // A file that is no sound: the listener is told why, and nothing goes on playing.
    QFile noise(folder.filePath(u"noise.wav"_s));
    QVERIFY(noise.open(QIODevice::WriteOnly) && noise.write(QByteArray(4096, '\x17')) > 0);
    noise.close();
    failures.clear();
    player->play(QUrl::fromLocalFile(noise.fileName()));
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 10000);
    QVERIFY(!failures.first().isEmpty());
    QVERIFY(!player->isPlaying());
    player->play(fileUrl);
    QCOMPARE(player->isPlaying(), playsAGoodFile);
    QCOMPARE(failures.size(), 1);
}

void TestSoundPlayer::unloadableModule_data()
{
    QTest::addColumn<QByteArray>("fileContent"); // empty: no file at all
    QTest::newRow("no module") << QByteArray();
    QTest::newRow("not a library") << QByteArray("not a shared object\n");
}

void TestSoundPlayer::unloadableModule()
{
    QFETCH(QByteArray, fileContent);
    QTemporaryDir folder;
    if (!fileContent.isEmpty()) {
        QFile file(soundModuleFile(folder.path()));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(fileContent) == fileContent.size());
    }
    QString error;
    QVERIFY(!makeSoundPlayer({}, &error, folder.path()));
    QVERIFY2(error.startsWith(u"Sound can't be played: the sound module "_s), qPrintable(error));
    QVERIFY2(error.contains(soundModuleFile(folder.path())), qPrintable(error));
}

QTEST_MAIN(TestSoundPlayer)
#include "tst_sound_player.moc"
