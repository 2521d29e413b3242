/*
 * Builds the JSON for the -info command. FileInfoReport loads one file through TOSKAudioFile and
 * refuses non-regular files and files that no stream reader recognised. It then gathers the type
 * name, stream properties, audio start and end, tag positions, canonical properties, ReplayGain
 * values and pictures into one object. Any EOSKTagLibraryError or std::exception raised while
 * loading or reading becomes the object's "error" field instead of ending the run.
 * RunFileInfoCommand prints one compact object per argument and gives exit code 1 if any report
 * holds an error.
 */
#include "app/FileInfoCommandUnit.h"

#include "app/AudioDataStartUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/ReplayGainValuesUnit.h"
#include "taglib/containers/mp4/OSKM4AFileUnit.h"
#include "taglib/containers/mp4/OSKM4APictureDataAtomUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>

namespace {

// This array is indexed by the value of ActiveFileType, so its order must follow the
// TOSKAudioFileFileTypes enumeration entry for entry.
const char* const FileTypeNames[] = {"aftUnknown", "aftMPEG",       "aftOGG",       "aftFLAC",         "aftMPEGPlus",
                                     "aftWMA",     "aftMonkey",     "aftAAC",       "aftID3v2Cache",   "aftM4A",
                                     "aftCDA",     "aftLyrics3Cache", "aftCustomMedia", "aftWAVE",       "aftWavePack",
                                     "aftOpus"};

QJsonObject StreamOf(const TOSKAbstractFile& AStream, TOSKAudioFileFileTypes AType)
{
    // The values are taken from the stream reader as they are. The lines below replace those whose
    // meaning differs by format.
    QJsonObject stream{{"duration", static_cast<qint64>(AStream.Duration())},
                       {"bitRate", static_cast<qint64>(AStream.Bitrate())},
                       {"sampleRate", static_cast<qint64>(AStream.SampleRate())},
                       {"channels", AStream.Channels()},
                       {"fileSize", static_cast<qint64>(AStream.FileSize())},
                       {"format", AStream.FileType()},
                       {"profile", AStream.ProfileName()},
                       {"exists", AStream.Exists()}};
    // The WAV reader keeps the count less one (0 mono, 1 stereo).
    if (AType == aftWAVE)
        stream["channels"] = AStream.Channels() + 1;
    // Bits per sample is reported only for Apple Lossless inside MP4, and only when it is known,
    // that is above 0.
    if (const auto* mp4 = dynamic_cast<const TM4AFile*>(&AStream); mp4 && mp4->IsAppleLossless() && mp4->BitsPerSample() > 0)
        stream["bitsPerSample"] = static_cast<qint64>(mp4->BitsPerSample());
    if (AType == aftMPEG) {
        // The MPEG reader keeps the frame's channel mode; "channels" is the count, as elsewhere.
        static const char* const modes[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono"};
        // Only the low two bits select the mode: 0 is stereo, 1 joint stereo, 2 dual channel and 3
        // mono. So 3 gives one channel and every other mode gives two.
        const int mode = AStream.Channels() & 0x03;
        stream["channels"] = mode == 3 ? 1 : 2;
        stream["channelMode"] = modes[mode];
    }
    return stream;
}

QJsonObject TagPlace(qint64 AOffset, qint64 ASize)
{
    return QJsonObject{{"offset", AOffset}, {"size", ASize}};
}

QJsonObject TagsOf(const TOSKAudioFile& AFile)
{
    // Each tag is listed only when present, with its offset and size in the file. The MP4 tag is
    // checked through M4ATag() rather than through the GetTags flags.
    const TContainedTags present = AFile.GetTags();
    QJsonObject tags;
    if (present.ID3v2) {
        QJsonObject id3v2 = TagPlace(AFile.ID3v2Offset(), AFile.ID3v2Size());
        id3v2["version"] = AFile.ID3v2TagVersion();
        tags["ID3v2"] = id3v2;
    }
    if (present.APEv2)
        tags["APEv2"] = TagPlace(AFile.APEv2Offset(), AFile.APEv2Size());
    if (present.Lyrics3v2)
        tags["Lyrics3v2"] = TagPlace(AFile.Lyrics3v2Offset(), AFile.Lyrics3v2Size());
    if (present.ID3v1)
        tags["ID3v1"] = TagPlace(AFile.ID3v1Offset(), AFile.ID3v1Size());
    if (AFile.M4ATag().Exists())
        tags["MP4"] = TagPlace(AFile.M4ATag().OffsetInStream(), AFile.M4ATag().Size());
    return tags;
}

QJsonObject Picture(const QString& ATag, int AType, const QString& AMIMEType, const QString& ADescription,
                    const QByteArray& AData)
{
    // The picture data is identified by its size and the hex MD5 of its bytes rather than written
    // out. Two pictures with identical bytes therefore show the same size and md5.
    return QJsonObject{{"tag", ATag},
                       {"type", AType},
                       {"mimeType", AMIMEType},
                       {"description", ADescription},
                       {"size", static_cast<qint64>(AData.size())},
                       {"md5", QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex())}};
}

QJsonArray PicturesOf(const TOSKAudioFile& AFile)
{
    // Pictures are gathered from each tag kind in turn (ID3v2, APEv2, FLAC, MP4, WMA) and appended
    // in that order. A file with no pictures gives an empty array.
    QJsonArray pictures;
    const TID3v2TagIterator* id3v2 = AFile.ID3v2Iterator();
    for (int index = 0; index < id3v2->APICCount(); ++index) {
        const TOSKID3v2AttachedPictureField* picture = id3v2->APICItem(index);
        pictures.append(Picture("ID3v2", picture->PictureType(), QString::fromLatin1(picture->MIMEType()),
                                picture->Description(), picture->Data()));
    }
    const TAPEv2TagIterator* apev2 = AFile.APEv2Iterator();
    for (int index = 0; index < apev2->APICCount(); ++index) {
        const TOSKAPE2ImageField* image = apev2->APICItems(index);
        pictures.append(Picture("APEv2", image->PictureType(), image->MIME(), image->ImageDescription(),
                                image->PictureData()));
    }
    const TVorbisCommentTagIterator* vorbis = AFile.VorbisCommentTag().VorbisIterator();
    for (int index = 0; index < vorbis->APICCount(); ++index) {
        const TFLACPicture* picture = vorbis->APICFrame(index);
        pictures.append(Picture("FLAC", static_cast<int>(picture->PictureType()), QString::fromLatin1(picture->MIME()),
                                picture->Description(), picture->PictureData()));
    }
    const TM4ATagIterator* mp4 = AFile.M4AIterator();
    for (int index = 0; index < mp4->APICCount(); ++index) {
        const TPictureDataAtom* picture = mp4->APICFrame(index);
        // MP4 pictures are reported with an empty description.
        pictures.append(Picture("MP4", static_cast<int>(picture->PictureType()), QString::fromLatin1(picture->MIMEType()),
                                QString(), picture->PictureData()));
    }
    const TWMATagIterator* wma = AFile.ASFIterator();
    for (int index = 0; index < wma->APICCount(); ++index) {
        const TOSKID3v2AttachedPictureField* picture = wma->APICFrame(index);
        pictures.append(Picture("WMA", picture->PictureType(), QString::fromLatin1(picture->MIMEType()),
                                picture->Description(), picture->Data()));
    }
    return pictures;
}

// Only the values the file holds, 0 dB included; a value in a form that is no number is left out.
QJsonObject ReplayGainOf(const TOSKAudioFile& AFile)
{
    QJsonObject gain;
    // Each JSON name in the output is paired with the tag key looked up through TReplayGainValues.
    const std::pair<const char*, const char*> values[] = {{"trackGain", "REPLAYGAIN_TRACK_GAIN"},
                                                          {"trackPeak", "REPLAYGAIN_TRACK_PEAK"},
                                                          {"albumGain", "REPLAYGAIN_ALBUM_GAIN"},
                                                          {"albumPeak", "REPLAYGAIN_ALBUM_PEAK"}};
    for (const auto& [name, key] : values)
        if (const std::optional<double> value = TReplayGainValues::ValueOf(AFile, QLatin1String(key)))
            gain[name] = *value;
    return gain;
}

// A file in which no stream reader found its stream (an empty or a foreign file) is left to the
// unknown-file reader, which reads nothing: such a file has no stream facts to report.
bool HoldsAudioStream(const TOSKAudioFile& AFile)
{
    const TOSKAbstractFile* stream = AFile.ActiveFileClass();
    // A zero-byte file is refused before the reader is consulted. Otherwise the active reader must
    // exist, must report Exists(), and must not be the unknown-file reader.
    return QFileInfo(AFile.ActiveFilename()).size() > 0 && stream && stream->Exists()
        && !dynamic_cast<const TOSKAudioFileUnknownFile*>(stream);
}

} // namespace

QJsonObject FileInfoReport(const QString& AFilename)
{
    // Every report, error or not, carries the file name exactly as given.
    QJsonObject report{{"file", AFilename}};
    // Only regular files are read: opening a named pipe or a device would wait for a writer
    // that may never come.
    const QFileInfo info(AFilename);
    // A path that does not exist is not stopped here; it goes on to LoadFromFile.
    if (info.exists() && !info.isFile()) {
        report["error"] = QString("Not a regular file");
        return report;
    }
    // The TOSKAudioFile lives only inside the try block, so it is destroyed before a caught error
    // is written into the report.
    try {
        TOSKAudioFile file;
        if (!file.LoadFromFile(AFilename)) {
            report["error"] = QString("The file could not be opened");
            return report;
        }
        if (!HoldsAudioStream(file)) {
            report["error"] = QString("not a supported audio file");
            return report;
        }
        report["type"] = FileTypeNames[file.ActiveFileType()];
        report["stream"] = StreamOf(*file.ActiveFileClass(), file.ActiveFileType());
        // audioStart is -1 when the format's structure does not say where the audio begins.
        report["audioStart"] = AudioDataStart(file);
        report["audioEnd"] = file.AudioEndPosition();
        report["tags"] = TagsOf(file);
        QJsonObject properties;
        for (const auto& [name, value] : file.NonEmptyCanonicalProperties())
            properties[name] = value;
        report["properties"] = properties;
        report["replayGain"] = ReplayGainOf(file);
        report["pictures"] = PicturesOf(file);
    } catch (const EOSKTagLibraryError& error) {
        report["error"] = error.Message();
    } catch (const std::exception& error) {
        // Library failures that are not EOSKTagLibraryError are caught here too; their what() text
        // is decoded in the local 8-bit encoding.
        report["error"] = QString::fromLocal8Bit(error.what());
    }
    return report;
}

int RunFileInfoCommand(const QStringList& AArguments)
{
    QTextStream out(stdout);
    // With no file named, the usage goes to standard error and nothing is written to standard
    // output.
    if (AArguments.isEmpty()) {
        QTextStream(stderr) << "Usage: telvane-audio-converter -info FILE...\n";
        return 2;
    }
    int exitCode = 0;
    for (const QString& filename : AArguments) {
        const QJsonObject report = FileInfoReport(filename);
        // Any report with "error" sets exit code 1, but the loop goes on so every file still gets
        // its line.
        if (report.contains("error"))
            exitCode = 1;
        // Compact output keeps each object on one line, so the output can be split into reports at
        // line breaks.
        out << QJsonDocument(report).toJson(QJsonDocument::Compact) << '\n';
    }
    out.flush();
    return exitCode;
}
