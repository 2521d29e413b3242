// Loading 2,000 generated Ogg Vorbis files (stream properties, comments and pictures; some with a
// comment header over several pages) with our tag library's facade and with TagLib's
// Ogg::Vorbis::File, in one run. Prints files per second for each and the ratio; the target is a
// ratio of at least 1 (as fast as TagLib).
#include "bench/BenchSupport.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/ogg/OSKAudioFileOGGVorbisFileUnit.h"
#include "taglib/containers/vorbis/OSKAudioFileVorbisCommentTagUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int FileCount = 2000;

// Fills the file at AName (a copy of the encoded base file) with a generated tag.
void TagFile(const QString& AName, const QString& APictureFile, std::mt19937& ARandom, int AIndex)
{
    TOSKAudioFileVorbisCommentTag tag;
    tag.SetContentByKey("TITLE", QString("Title %1 \u00e9\u00e8").arg(AIndex));
    tag.SetContentByKey("ARTIST", QString("Artist %1").arg(AIndex % 97));
    tag.SetContentByKey("ALBUM", QString("Album %1").arg(AIndex % 31));
    tag.SetContentByKey("TRACKNUMBER", QString::number(AIndex % 20 + 1));
    tag.SetContentByKey("DATE", QString::number(1960 + AIndex % 60));
    tag.SetContentByKey("GENRE", "Rock");
    const int extra = static_cast<int>(ARandom() % 12);
    for (int index = 0; index < extra; ++index)
        tag.SetContentByKey(QString("CUSTOM_%1").arg(index), QString(static_cast<int>(ARandom() % 200) + 1, 'v'));
    tag.SetContentByKey("COMMENT", QString(static_cast<int>(ARandom() % 500) + 1, 'c'));
    if (AIndex % 3 == 0) {
        // Pictures of 5 to 100 KB: the larger ones run over several pages.
        QFile picture(APictureFile);
        picture.open(QIODevice::WriteOnly | QIODevice::Truncate);
        picture.write(QByteArray(5000 + static_cast<int>(ARandom() % 95000), 'p'));
        picture.close();
        TOSKAudioFile hub;
        hub.AddAPICItemToID3v2List(3, "Front", APictureFile);
        tag.AddPictureFromAPIC(*hub.ID3v2Iterator()->APICItem(0));
    }
    TOSKAudioFileOGGVorbisFile::SaveTag(AName, tag, true);
}

std::vector<QString> GenerateFiles(const QString& AFolder)
{
    const QString wav = AFolder + "/tone.wav", base = AFolder + "/base.ogg";
    if (!BenchSupport::RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                          "sine=frequency=440:duration=3:sample_rate=44100", "-ac", "2", wav})
        || !BenchSupport::RunTool("oggenc", {"-Q", "-q", "3", "-o", base, wav})) {
        std::fprintf(stderr, "cannot make the base file with ffmpeg and oggenc\n");
        std::exit(1);
    }
    std::mt19937 random(2000);
    std::vector<QString> names;
    for (int index = 0; index < FileCount; ++index) {
        const QString name = QString("%1/file%2.ogg").arg(AFolder).arg(index);
        if (!QFile::copy(base, name)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            std::exit(1);
        }
        TagFile(name, AFolder + "/picture.bin", random, index);
        names.push_back(name);
    }
    return names;
}

// Both sides open the file, read its stream properties and its whole comment list (pictures
// included) and take the title and the duration.
size_t LoadWithOurs(const std::vector<QString>& ANames)
{
    size_t checksum = 0;
    for (const QString& name : ANames) {
        TOSKAudioFile file;
        file.LoadFromFile(name);
        checksum += file.Title().size() + file.ActiveFileClass()->Duration()
                    + file.VorbisCommentIterator()->APICCount();
    }
    return checksum;
}

size_t LoadWithTagLib(const std::vector<QString>& ANames)
{
    size_t checksum = 0;
    for (const QString& name : ANames) {
        TagLib::Ogg::Vorbis::File file(QFile::encodeName(name).constData(), true);
        if (!file.isValid())
            continue;
        checksum += file.tag()->title().size() + file.audioProperties()->lengthInSeconds()
                    + file.tag()->pictureList().size();
    }
    return checksum;
}

} // namespace

int main(int AArgumentCount, char** AArguments)
{
    QCoreApplication application(AArgumentCount, AArguments);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const std::vector<QString> names = GenerateFiles(folder.path());
    BenchSupport::CompareLoads("Ogg Vorbis load", LoadWithOurs, LoadWithTagLib, names);
    return 0;
}
