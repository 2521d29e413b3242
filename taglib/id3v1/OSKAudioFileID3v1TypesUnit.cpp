/*
 * Gives the ID3v1 text and value fields empty stream operations, and keeps the genre's name and
 * list index in step.
 */
#include "taglib/id3v1/OSKAudioFileID3v1TypesUnit.h"

#include "taglib/model/genre_class.h"

void TOSKID3v1TextField::LoadFromStream(TOSKByteStream&, bool)
{
}

void TOSKID3v1TextField::SaveToStream(TOSKByteStream&)
{
}

void TOSKID3v1ValueField::LoadFromStream(TOSKByteStream&, bool)
{
}

void TOSKID3v1ValueField::SaveToStream(TOSKByteStream&)
{
}

TOSKID3v1GenreField::TOSKID3v1GenreField(const QByteArray& AKey, bool AExists) : TOSKID3v1TextField(AKey, AExists)
{
}

// A name missing from the genre list keeps its text but sets the index to 255, so the field then
// reports that it does not exist.
void TOSKID3v1GenreField::SetValue(const QString& AValue)
{
    FContent = AValue;
    const int index = TGenreObject().GetIndex(AValue);
    FGenreIndex = index < 0 ? 255 : static_cast<quint8>(index);
}

// The name is looked up from the index, so both are always set together.
void TOSKID3v1GenreField::SetGenreIndex(quint8 AIndex)
{
    FGenreIndex = AIndex;
    FContent = TGenreObject().GetGenre(AIndex);
}
