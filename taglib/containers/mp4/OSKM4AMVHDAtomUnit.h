#pragma once

#include "taglib/containers/mp4/OSKM4AAtomUnit.h"

// The movie header: the movie's time scale and duration. Version 0 holds the times in 32 bits,
// version 1 (long movies, some encoders always) in 64 bits.
class TM4AMVHDAtom : public TM4AAtom
{
public:
    using TM4AAtom::TM4AAtom;

    // The atom's body (after its header).
    void ReadBody(const QByteArray& ABody);

    quint8 Version() const { return FVersion; }
    quint32 Flags() const { return FFlags; }
    quint64 CreationTime() const { return FCreationTime; }
    quint64 ModifyTime() const { return FModifyTime; }
    quint32 TimeScale() const { return FTimeScale; }
    quint64 Duration() const { return FDuration; }
    qint16 LanguageID() const { return FLanguageID; }
    qint16 Quality() const { return FQuality; }
    // The duration in seconds; 0 without a time scale.
    double Seconds() const { return FTimeScale ? static_cast<double>(FDuration) / FTimeScale : 0.0; }

private:
    quint8 FVersion = 0;
    quint32 FFlags = 0;
    quint64 FCreationTime = 0;
    quint64 FModifyTime = 0;
    quint32 FTimeScale = 0;
    quint64 FDuration = 0;
    qint16 FLanguageID = 0;
    qint16 FQuality = 0;
};
