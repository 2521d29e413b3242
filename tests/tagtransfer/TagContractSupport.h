#pragma once

// The table of the tag contract: every format the program writes tags into, how its small fixture
// is made (a second of tone through its usual encoder; Monkey's Audio, which has no encoder here,
// by hand), how its audio is checked, and what an independent reader counts in it.

#include "TagTransferTestEnvironment.h"

#include "tagtransfer/ThrededTagUpdateManagerUnit.h"
#include "taglib/OSKAudioFileUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QCryptographicHash>
#include <QMap>
#include <QStringList>

#include <ostream>
#include <vector>

namespace TagContract {

// How a format's audio is shown to be unchanged.
enum class TAudioCheck {
    MPEGFrames, // the frames, byte for byte (FFmpeg's stream copy)
    FLACMD5,    // the MD5 of the decoded audio that the stream header records, and the decoder agrees
    PCM,        // the MD5 of the audio FFmpeg decodes
    Bytes       // the bytes between the tags: no decoder reads the hand-made Monkey's Audio file
};

struct TFormat
{
    const char* Name;
    const char* Extension;
    // The tag transfer's switch that writes an APEv2 tag (and no ID3v2) into an MPEG file.
    bool UseAPE2AndID3v2;
    TAudioCheck Audio;
    // How many of the two pictures the format holds after a save.
    int Pictures;
    // The canonical properties the format has no place for.
    QStringList NotCarried;
};

using TProperties = QMap<QString, QString>;

struct TCaches
{
    QString ID3v2, ID3v1, Lyrics3;
};

const std::vector<TFormat>& Formats();

// Makes the format's fixture AFile (untagged, as its encoder writes it); AWork is a folder for
// intermediate files.
void MakeFixture(const TFormat& AFormat, const QString& AWork, const QString& AFile);

// The hub with every canonical property set and two pictures (front and back cover), saved as the
// tag transfer's three caches in ACacheFolder.
TCaches MakeCaches(const QString& ACacheFolder, const QString& AWork);
// The format's writer called as the tag transfer calls it (without its guard, so that the error
// itself reaches the test).
void WriteDirectly(const TFormat& AFormat, const QString& AFile, const TCaches& ACaches);
// The canonical properties of that hub, as it reads them back from its own cache.
TProperties HubProperties(const QString& AWork);

TProperties Properties(const TOSKAudioFile& AFile);
QString Describe(const TProperties& AProperties);
void PrintTo(const TFormat& AFormat, std::ostream* AStream);

// What mutagen finds: the pictures of the file's tags (mutagen and ffprobe must both read the file).
int PictureCount(const TFormat& AFormat, const QString& AFile);
// Every text field of the file's tags as an independent reader gives it, "key=value" (several
// values one line each): mutagen for every tag it knows, ffprobe for a WAV file's INFO list
// ("INFO:key=value").
QStringList IndependentFields(const TFormat& AFormat, const QString& AFile);
// The "key=value" lines the format's tags must hold after a save of the contract's hub: each
// carried property under the name other programs read it by.
QStringList ExpectedIndependentFields(const TFormat& AFormat);
void ExpectIndependentReadersAccept(const TFormat& AFormat, const QString& AFile);
QString AudioFingerprint(const TFormat& AFormat, const QString& AFile);

} // namespace TagContract
