#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class TOSKAudioFile;

// The pictures the properties window shows for a file: those of the first tag kind that has any,
// in the order MP4 covers, FLAC/Vorbis pictures, APEv2 pictures (APE, MPC, WavPack, or MP3 when
// APEv2 is used beside ID3v1), WMA pictures, ID3v2 pictures, APEv2 pictures of an MP3.
struct TAttachedPicture
{
    int PictureType = 0;
    QString Description;
    QString MIMEType;
    QByteArray Data;
};

// Whether files of AFile's type hold pictures at all (Ogg Vorbis files carry FLAC pictures in
// their comments, and WAV files in their ID3v2 chunk, so both are counted in).
bool CanHoldPictures(const TOSKAudioFile& AFile);
std::vector<TAttachedPicture> AttachedPictures(const TOSKAudioFile& AFile, bool AUseAPE2AndID3v1);
