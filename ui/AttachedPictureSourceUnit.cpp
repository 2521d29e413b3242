/*
 * Gathers the pictures embedded in an audio file into one list of TAttachedPicture records, taken
 * from whichever tag kind of the file holds them. Each reader walks one tag iterator by index and
 * copies the type, description, MIME type and data of each picture. WMA and ID3v2 share one loop
 * because both hand out ID3v2-style picture fields. AttachedPictures tries the readers in a fixed
 * order and returns the first non-empty list, so pictures from different tag kinds are never
 * merged. CanHoldPictures answers by file type alone and reads no tags.
 */
#include "ui/AttachedPictureSourceUnit.h"

#include "taglib/OSKAudioFileUnit.h"
#include "taglib/containers/flac/FLACPictureUnit.h"
#include "taglib/containers/mp4/OSKM4APictureDataAtomUnit.h"

#include <functional>

namespace {

// Copies every cover atom of the M4A tag in the iterator's order; the MIME type comes as bytes and
// is read as Latin-1.
std::vector<TAttachedPicture> MP4Pictures(const TOSKAudioFile& AFile)
{
    std::vector<TAttachedPicture> pictures;
    const TM4ATagIterator* iterator = AFile.M4AIterator();
    for (int index = 0; index < iterator->APICCount(); ++index) {
        const TPictureDataAtom* picture = iterator->APICFrame(index);
        // MP4 covers have neither type nor description; players show them as the front cover.
        pictures.push_back({3, QString(), QString::fromLatin1(picture->MIMEType()), picture->PictureData()});
    }
    return pictures;
}

std::vector<TAttachedPicture> VorbisPictures(const TOSKAudioFile& AFile)
{
    std::vector<TAttachedPicture> pictures;
    const TVorbisCommentTagIterator* iterator = AFile.VorbisCommentIterator();
    for (int index = 0; index < iterator->APICCount(); ++index) {
        const TFLACPicture* picture = iterator->APICFrame(index);
        // The picture type is cast to int so that every source fills the same int field.
        pictures.push_back({static_cast<int>(picture->PictureType()), picture->Description(),
                            QString::fromLatin1(picture->MIME()), picture->PictureData()});
    }
    return pictures;
}

std::vector<TAttachedPicture> APEv2Pictures(const TOSKAudioFile& AFile)
{
    std::vector<TAttachedPicture> pictures;
    const TAPEv2TagIterator* iterator = AFile.APEv2Iterator();
    for (int index = 0; index < iterator->APICCount(); ++index) {
        const TOSKAPE2ImageField* image = iterator->APICItems(index);
        // APEv2 image fields already give the MIME type as a QString, so no conversion is needed
        // here.
        pictures.push_back({image->PictureType(), image->ImageDescription(), image->MIME(), image->PictureData()});
    }
    return pictures;
}

// AItem maps an index to a field. Null fields and fields whose Exists() is false are skipped, so
// the result can be shorter than ACount.
std::vector<TAttachedPicture> ID3v2StylePictures(int ACount, const std::function<const TOSKID3v2AttachedPictureField*(int)>& AItem)
{
    std::vector<TAttachedPicture> pictures;
    for (int index = 0; index < ACount; ++index) {
        const TOSKID3v2AttachedPictureField* picture = AItem(index);
        if (picture && picture->Exists())
            pictures.push_back({picture->PictureType(), picture->Description(), QString::fromLatin1(picture->MIMEType()),
                                picture->Data()});
    }
    return pictures;
}

std::vector<TAttachedPicture> WMAPictures(const TOSKAudioFile& AFile)
{
    const TWMATagIterator* iterator = AFile.ASFIterator();
    // The lambda captures the iterator pointer by value; WMA items come from APICFrame, while
    // ID3v2 items come from APICItem.
    return ID3v2StylePictures(iterator->APICCount(), [iterator](int AIndex) { return iterator->APICFrame(AIndex); });
}

std::vector<TAttachedPicture> ID3v2Pictures(const TOSKAudioFile& AFile)
{
    const TID3v2TagIterator* iterator = AFile.ID3v2Iterator();
    return ID3v2StylePictures(iterator->APICCount(), [iterator](int AIndex) { return iterator->APICItem(AIndex); });
}

bool UsesAPEv2Pictures(TOSKAudioFileFileTypes AType, bool AUseAPE2AndID3v1)
{
    // APEv2 is the picture tag for aftMonkey, aftMPEGPlus and aftWavePack files, and for aftMPEG
    // files only when AUseAPE2AndID3v1 is set.
    return AType == aftMonkey || AType == aftMPEGPlus || AType == aftWavePack || (AType == aftMPEG && AUseAPE2AndID3v1);
}

} // namespace

bool CanHoldPictures(const TOSKAudioFile& AFile)
{
    switch (AFile.ActiveFileType()) {
    case aftMPEG:
    case aftM4A:
    case aftFLAC:
    case aftOGG:
    case aftOpus:
    case aftWMA:
    case aftMonkey:
    case aftMPEGPlus:
    case aftWavePack:
    case aftWAVE:
        return true;
    default:
        return false;
    }
}

std::vector<TAttachedPicture> AttachedPictures(const TOSKAudioFile& AFile, bool AUseAPE2AndID3v1)
{
    const TOSKAudioFileFileTypes type = AFile.ActiveFileType();
    const bool apev2First = UsesAPEv2Pictures(type, AUseAPE2AndID3v1);
    // The lambdas capture by reference and are all called before the function returns. A reader
    // runs only if every earlier one gave nothing. For an MP3 with AUseAPE2AndID3v1 set, APEv2
    // comes before ID3v2. With the flag clear, the third slot is empty, ID3v2 is tried first, and
    // the last slot falls back to APEv2.
    const std::function<std::vector<TAttachedPicture>()> sources[] = {
        [&] { return MP4Pictures(AFile); },
        [&] { return VorbisPictures(AFile); },
        [&] { return apev2First ? APEv2Pictures(AFile) : std::vector<TAttachedPicture>(); },
        [&] { return WMAPictures(AFile); },
        [&] { return ID3v2Pictures(AFile); },
        [&] { return type == aftMPEG ? APEv2Pictures(AFile) : std::vector<TAttachedPicture>(); },
    };
    for (const auto& source : sources)
        if (std::vector<TAttachedPicture> pictures = source(); !pictures.empty())
            return pictures;
    // This is reached only when no source had a picture.
    return {};
}
