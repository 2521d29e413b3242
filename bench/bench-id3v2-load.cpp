// Loading the ID3v2 tags of 5,000 generated MP3 files (mixed sizes, versions, encodings, some
// with pictures) with our tag library and with TagLib's C++ API, in one run. Prints files per
// second for each and the ratio; the target is a ratio of at least 1 (as fast as TagLib).
#include "bench/BenchSupport.h"
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int FileCount = 5000;

QByteArray MPEGFrames()
{
    // A few silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz: 417 bytes each).
    QByteArray frame("\xFF\xFB\x90\x64", 4);
    frame += QByteArray(417 - 4, '\0');
    return frame.repeated(8);
}

QByteArray GeneratedTag(std::mt19937& ARandom, int AIndex)
{
    TOSKAudioFileID3v2TagClass tag;
    TID3v2TagModes modes = tmCompatible;
    if (AIndex % 2)
        modes |= tmSaveID3v24;
    if (AIndex % 3)
        modes |= tmSaveUnicode;
    tag.SetID3v2TagModes(modes);
    tag.SetPaddingSize(AIndex % 4 == 0 ? 0 : 1024 * (AIndex % 4));
    tag.SetTextFrame("TIT2", QString("Title %1 \u00e9\u00e8").arg(AIndex));
    tag.SetTextFrame("TPE1", QString("Artist %1").arg(AIndex % 97));
    tag.SetTextFrame("TALB", QString("Album %1").arg(AIndex % 31));
    tag.SetTextFrame("TRCK", QString("%1/20").arg(AIndex % 20 + 1));
    tag.SetTextFrame("TCON", "Rock");
    tag.SetTextFrame("TDRC", QString::number(1960 + AIndex % 60));
    const int extraFrames = static_cast<int>(ARandom() % 12);
    for (int i = 0; i < extraFrames; ++i)
        tag.AddTagItem(std::make_unique<TOSKID3v2TXXXWXXXField>("TXXX", QString("Key %1").arg(i),
                                                                QString(static_cast<int>(ARandom() % 200) + 1, 'v')));
    tag.AddTagItem(std::make_unique<TOSKID3v2CommentField>("", QString(static_cast<int>(ARandom() % 500) + 1, 'c')));
    if (AIndex % 3 == 0) {
        auto picture = std::make_unique<TOSKID3v2AttachedPictureField>(3, "Front");
        picture->SetMIMEType("image/jpeg");
        picture->SetData(QByteArray(5000 + static_cast<int>(ARandom() % 95000), 'p'));
        tag.AddTagItem(std::move(picture));
    }
    tag.ID3v2Iterator()->UpdateFieldLinks();
    return tag.SaveToBytes();
}

std::vector<QString> GenerateFiles(const QString& AFolder)
{
    std::mt19937 random(5000);
    const QByteArray audio = MPEGFrames();
    std::vector<QString> names;
    for (int i = 0; i < FileCount; ++i) {
        const QString name = QString("%1/file%2.mp3").arg(AFolder).arg(i);
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(GeneratedTag(random, i) + audio) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            std::exit(1);
        }
        names.push_back(name);
    }
    return names;
}

// Both sides open the file, load every frame of its ID3v2 tag and read the title.
size_t LoadWithOurs(const std::vector<QString>& ANames)
{
    size_t checksum = 0;
    for (const QString& name : ANames) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        TOSKAudioFileID3v2TagClass tag;
        tag.LoadFromStream(file, name, 0, soBeginning);
        checksum += tag.GetContentByKey("TIT2").size() + tag.TagList().Count();
    }
    return checksum;
}

size_t LoadWithTagLib(const std::vector<QString>& ANames)
{
    size_t checksum = 0;
    for (const QString& name : ANames) {
        TagLib::MPEG::File file(QFile::encodeName(name).constData(), false);
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
        if (tag)
            checksum += tag->title().size() + tag->frameList().size();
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
    BenchSupport::CompareLoads("ID3v2 load", LoadWithOurs, LoadWithTagLib, names);
    return 0;
}
