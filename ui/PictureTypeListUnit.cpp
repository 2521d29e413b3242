#include "ui/PictureTypeListUnit.h"

#include <QStringList>

#include <array>

namespace {

constexpr std::array<const char*, TPictureTypeList::Count> PictureTypeNames = {
    "Other", "32x32 pixels 'file icon'", "Other file icon", "Cover (front)", "Cover (back)", "Leaflet page",
    "Media (e.g. lable side of CD)", "Lead artist/lead performer/soloist", "Artist/performer", "Conductor",
    "Band/Orchestra", "Composer", "Lyricist/text writer", "Recording Location", "During recording",
    "During performance", "Movie/video screen capture", "A bright coloured fish", "Illustration",
    "Band/artist logotype", "Publisher/Studio logotype"};

} // namespace

QString TPictureTypeList::Name(int AType)
{
    if (AType < 0 || AType >= Count)
        return PictureTypeNames[0];
    return PictureTypeNames[static_cast<size_t>(AType)];
}

int TPictureTypeList::Number(const QString& AName)
{
    for (int type = 0; type < Count; ++type)
        if (AName.compare(PictureTypeNames[static_cast<size_t>(type)], Qt::CaseInsensitive) == 0)
            return type;
    return -1;
}

QString TPictureTypeList::Text()
{
    QStringList names;
    for (const char* name : PictureTypeNames)
        names << name;
    return names.join('\n');
}
