#pragma once

// FLAC files made with flac and metaflac, and what mutagen reads from them.

#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace FLACFixtures {

inline QString Md5(const QByteArray& AData)
{
    return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex());
}

inline bool RunOk(const QString& AProgram, const QStringList& AArguments)
{
    const TestSupport::ProgramOutput output = TestSupport::Run(AProgram, AArguments);
    EXPECT_EQ(output.ExitCode, 0) << AProgram.toStdString() << " " << AArguments.join(' ').toStdString() << ": "
                                  << output.StandardError.toStdString();
    return output.ExitCode == 0;
}

// A second of a 44.1 kHz stereo tone as FLAC; AFlacSwitches go to flac (for example
// "--no-padding", "--no-seektable", "--tag=ARTIST=x").
inline QString MakeFLAC(const QString& AFolder, const QString& AName, const QStringList& AFlacSwitches = {},
                        double ASeconds = 1.0)
{
    const QString wav = AFolder + "/" + AName + ".wav";
    const QString flac = AFolder + "/" + AName;
    RunOk("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                     QString("sine=frequency=440:duration=%1:sample_rate=44100").arg(ASeconds), "-ac", "2", "-c:a",
                     "pcm_s16le", wav});
    RunOk("flac", QStringList{"--silent", "--force"} + AFlacSwitches + QStringList{"-o", flac, wav});
    QFile::remove(wav);
    return flac;
}

inline QString MakePNG(const QString& APath, int AWidth, int AHeight, QImage::Format AFormat)
{
    QImage image(AWidth, AHeight, AFormat);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(APath, "PNG"));
    return APath;
}

inline QString MakeJPEG(const QString& APath, int AWidth, int AHeight)
{
    RunOk("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", QString("color=c=blue:s=%1x%2").arg(AWidth).arg(AHeight),
                     "-frames:v", "1", APath});
    return APath;
}

// What mutagen reads: stream info, vendor, the comments in order, pictures and the block codes.
inline QJsonObject MutagenFLAC(const QString& AFile)
{
    const auto result = TestSupport::RunPython(
        "import sys, json, hashlib\n"
        "from mutagen.flac import FLAC\n"
        "f = FLAC(sys.argv[1])\n"
        "i = f.info\n"
        "out = {'rate': i.sample_rate, 'channels': i.channels, 'bits': i.bits_per_sample,\n"
        "       'samples': i.total_samples, 'md5': '%032x' % i.md5_signature,\n"
        "       'vendor': f.tags.vendor if f.tags is not None else None,\n"
        "       'comments': [k + '=' + v for k, v in (f.tags or [])],\n"
        "       'pictures': [{'type': p.type, 'mime': p.mime, 'desc': p.desc, 'width': p.width,\n"
        "                     'height': p.height, 'depth': p.depth, 'colors': p.colors,\n"
        "                     'md5': hashlib.md5(p.data).hexdigest()} for p in f.pictures],\n"
        "       'blocks': [b.code for b in f.metadata_blocks],\n"
        "       'padding': [b.length for b in f.metadata_blocks if b.code == 1]}\n"
        "print(json.dumps(out))\n",
        {AFile});
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError.toStdString();
    return QJsonDocument::fromJson(result.StandardOutput).object();
}

inline QStringList Strings(const QJsonValue& AArray)
{
    QStringList list;
    for (const QJsonValue& value : AArray.toArray())
        list << value.toString();
    return list;
}

inline QList<int> Numbers(const QJsonValue& AArray)
{
    QList<int> list;
    for (const QJsonValue& value : AArray.toArray())
        list << value.toInt();
    return list;
}

// flac's own test of a file: it decodes every frame and checks the audio MD5 of STREAMINFO.
inline bool FlacTestPasses(const QString& AFile)
{
    return TestSupport::Run("flac", {"--silent", "-t", AFile}).ExitCode == 0;
}

// The metadata blocks as (type, last flag, body length), walked by hand after "fLaC".
struct TBlock
{
    int Type;
    bool Last;
    int Length;
};

inline QList<TBlock> BlocksOf(const QByteArray& AFile)
{
    QList<TBlock> blocks;
    qsizetype position = AFile.indexOf("fLaC");
    if (position < 0)
        return blocks;
    position += 4;
    while (position + 4 <= AFile.size()) {
        const auto header = static_cast<quint8>(AFile[position]);
        const int length = (static_cast<quint8>(AFile[position + 1]) << 16)
                           | (static_cast<quint8>(AFile[position + 2]) << 8) | static_cast<quint8>(AFile[position + 3]);
        blocks.append({header & 0x7F, (header & 0x80) != 0, length});
        position += 4 + length;
        if (header & 0x80)
            break;
    }
    return blocks;
}

// The offset of the header of the first block of AType after "fLaC", or -1.
inline qsizetype BlockHeaderOffset(const QByteArray& AFile, int AType)
{
    qsizetype position = AFile.indexOf("fLaC") + 4;
    for (const TBlock& block : BlocksOf(AFile)) {
        if (block.Type == AType)
            return position;
        position += 4 + block.Length;
    }
    return -1;
}

inline QByteArray CommentBlock(const QByteArray& AEntry)
{
    const auto littleEndian = [](quint32 AValue) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(AValue, bytes.data());
        return bytes;
    };
    const QByteArray body = littleEndian(6) + "vendor" + littleEndian(1) + littleEndian(AEntry.size()) + AEntry;
    QByteArray header(4, '\x04');
    header[1] = static_cast<char>(body.size() >> 16);
    header[2] = static_cast<char>(body.size() >> 8);
    header[3] = static_cast<char>(body.size());
    return header + body;
}

// A second comment block ("TITLE=Second") after the file's first, before its padding.
inline QByteArray WithSecondCommentBlock(QByteArray AFile)
{
    AFile.insert(BlockHeaderOffset(AFile, 1), CommentBlock("TITLE=Second"));
    return AFile;
}

// The comment block's declared length eight bytes short of its comments.
inline QByteArray WithCommentBlockCountedShort(QByteArray AFile)
{
    const qsizetype comments = BlockHeaderOffset(AFile, 4);
    const int declared = (static_cast<quint8>(AFile[comments + 2]) << 8) | static_cast<quint8>(AFile[comments + 3]);
    AFile[comments + 2] = static_cast<char>((declared - 8) >> 8);
    AFile[comments + 3] = static_cast<char>(declared - 8);
    return AFile;
}

// The comment block's declared length ending where its last entry begins. The entry's length
// field then stands where the next block header would: an entry of 1 to 6 bytes reads there as a
// plausible header (type 1 to 6, length 0), so only the comment list tells where the block ends.
inline QByteArray WithCommentBlockCountedShortOfItsLastEntry(QByteArray AFile)
{
    const qsizetype header = BlockHeaderOffset(AFile, 4);
    const qsizetype body = header + 4;
    const auto number = [&AFile](qsizetype AAt) { return qFromLittleEndian<quint32>(AFile.constData() + AAt); };
    qsizetype position = body + 4 + number(body); // after the vendor
    const quint32 count = number(position);
    position += 4;
    qsizetype lastEntry = position;
    for (quint32 index = 0; index < count; ++index) {
        lastEntry = position;
        position += 4 + number(position);
    }
    const qsizetype declared = lastEntry - body;
    AFile[header + 1] = static_cast<char>(declared >> 16);
    AFile[header + 2] = static_cast<char>(declared >> 8);
    AFile[header + 3] = static_cast<char>(declared);
    return AFile;
}

} // namespace FLACFixtures
