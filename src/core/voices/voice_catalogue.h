#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUrl>

// The voice repository's catalogue ("/voices.json") and the addresses built from it.
namespace Voices {

// The public repository's raw view at the version whose layout the catalogue describes.
inline constexpr char defaultRepository[]
        = "https://huggingface.co/rhasspy/piper-voices/raw/v1.0.0";
// The real catalogue is about 130 KB; anything far larger is not a catalogue.
inline constexpr qint64 maximumCatalogueBytes = 8 * 1024 * 1024;
inline constexpr qsizetype maximumVoices = 10000;
inline constexpr qsizetype maximumFilesPerVoice = 64;

struct VoiceFile
{
    QString key; // path relative to the repository's version root
    qint64 size = 0;
    QString md5; // lower-case hexadecimal
    bool voiceModel() const { return key.endsWith(QLatin1String(".onnx")); }
};

struct CatalogueVoice
{
    QString language; // name_english
    QString country; // country_english
    QString name;
    QString quality;
    QString examplePath; // "/family/code/name/quality/samples/speaker_0.mp3"
    QList<VoiceFile> files; // only the ".onnx" and ".json" files, in the catalogue's order

    // "/family/code/name/quality", as a device names the voice it holds.
    QString voicePath() const { return examplePath.section(u'/', 0, 4); }
};

class Catalogue
{
public:
    // The voices in the catalogue's order; on failure *error holds the text for the user.
    static QList<CatalogueVoice> parse(const QByteArray &json, QString *error);
};

// The repository address from the settings: an https address, else the default.
QUrl repositoryAddress(const QString &setting);
// base + path, the path kept a path whatever characters it holds.
QUrl addressOf(const QUrl &base, const QString &path);
// Model files lie in the "resolve" view: every "raw" of the base replaced for ".onnx" files.
QUrl fileAddress(const QUrl &base, const QString &fileKey);
// The name a device keeps a file under: the address's path after the first "v1.0.0".
QString uploadName(const QUrl &fileAddress);
// "/family/code/name/quality" of a voice a device holds.
QString voicePath(const QString &family, const QString &code, const QString &name,
                  const QString &quality);

} // namespace Voices
