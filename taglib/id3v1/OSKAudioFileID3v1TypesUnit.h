#pragma once

#include "taglib/model/OSKAudioFileAbstractTagTypesUnit.h"

// Fields of the ID3v1 tag. The tag reads and writes its 128-byte record as a whole, so the
// fields' own stream operations do nothing.

class TOSKID3v1TextField : public TOSKAbstractTextField
{
public:
    using TOSKAbstractTextField::TOSKAbstractTextField;

    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    QString ClassName() const override { return "TOSKID3v1TextField"; }
};

class TOSKID3v1ValueField : public TOSKAbstractValueField
{
public:
    using TOSKAbstractValueField::TOSKAbstractValueField;

    void LoadFromStream(TOSKByteStream& AStream, bool AUnsynchronization) override;
    void SaveToStream(TOSKByteStream& AStream) override;
    QString ClassName() const override { return "TOSKID3v1ValueField"; }
};

// The genre: its index in the genre list (255 for none) and the name that goes with it.
class TOSKID3v1GenreField : public TOSKID3v1TextField
{
public:
    explicit TOSKID3v1GenreField(const QByteArray& AKey = QByteArray(), bool AExists = false);

    bool GetExists() const override { return FGenreIndex != 255; }
    // Sets the index to the name's position in the genre list, or 255 when it is not there.
    void SetValue(const QString& AValue) override;
    QString ClassName() const override { return "TOSKID3v1GenreField"; }

    quint8 GenreIndex() const { return FGenreIndex; }
    // Sets the name too (empty beyond the list).
    void SetGenreIndex(quint8 AIndex);

private:
    quint8 FGenreIndex = 255;
};
