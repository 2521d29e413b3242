#pragma once

#include <QString>

// The names of the picture types by the number an attached picture stores (0-20, the numbering
// of ID3v2, which FLAC, APEv2 and WMA pictures share).
class TPictureTypeList
{
public:
    static constexpr int Count = 21;

    // The name of a type; a number outside the list names the type "Other" (0), as readers
    // treat a type they do not know.
    static QString Name(int AType);
    // The number of a name (case-insensitive), -1 when the list has no such name.
    static int Number(const QString& AName);
    // Every name, one a line, in type order.
    static QString Text();
};
