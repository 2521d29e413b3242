#pragma once

#include <QString>
#include <QStringList>

// The genre list of ID3v1 tags: 148 names with the indexes the tags store. Used as well by the
// ID3v2 genre translation and the MP4 genre atoms.
class TGenreObject
{
public:
    TGenreObject() = default;

    // The name at AIndex; the empty text beyond the list.
    QString GetGenre(int AIndex) const;
    // MP4 genre numbers count from 1: the name at ANumber - 1 (index 0 for 0), at most the last.
    QString GetGenreiTunes(int ANumber) const;
    // The index of AName, compared without regard to case; 255 for the empty text, -1 when unknown.
    int GetIndex(const QString& AName) const;
    int GetMax() const { return 147; }
    void GetStrings(QStringList& AStrings) const;
};
