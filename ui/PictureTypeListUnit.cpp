/*
 * Maps picture-type numbers to names through the attached-picture frame's table, and names back to
 * numbers by a case-insensitive linear search over the 21 types.
 */
#include "ui/PictureTypeListUnit.h"

#include "taglib/id3v2/frames/OSKAudioFileID3v2AttachedPictureFrameUnit.h"

#include <QStringList>

// The names are the attached-picture frame's own table.
QString TPictureTypeList::Name(int AType)
{
    return TOSKID3v2AttachedPictureField::PictureTypeName(AType);
}

int TPictureTypeList::Number(const QString& AName)
{
    // The search stops at the first match, so a name that two types share gives the lower number.
    for (int type = 0; type < Count; ++type)
        if (AName.compare(Name(type), Qt::CaseInsensitive) == 0)
            return type;
    return -1;
}

QString TPictureTypeList::Text()
{
    QStringList names;
    for (int type = 0; type < Count; ++type)
        names << Name(type);
    return names.join('\n');
}
