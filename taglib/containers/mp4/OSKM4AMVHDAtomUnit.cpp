/*
 * Parses the movie header body in field order: version, 24-bit flags, the two times, time scale,
 * duration, language and quality.
 */
#include "taglib/containers/mp4/OSKM4AMVHDAtomUnit.h"

#include "taglib/model/OSKByteStreamUnit.h"

void TM4AMVHDAtom::ReadBody(const QByteArray& ABody)
{
    TOSKByteStream body(ABody);
    FVersion = body.ReadU8();
    FFlags = body.ReadBigEndian(3);
    const bool wide = FVersion == 1;
    // In version 1 the times and duration are 64 bits wide, so every later field moves further on.
    auto time = [&body, wide]() -> quint64 {
        if (!wide)
            return body.ReadU32BE();
        const quint64 high = body.ReadU32BE();
        return (high << 32) | body.ReadU32BE();
    };
    FCreationTime = time();
    FModifyTime = time();
    FTimeScale = body.ReadU32BE();
    FDuration = time();
    FLanguageID = static_cast<qint16>(body.ReadU16BE());
    FQuality = static_cast<qint16>(body.ReadU16BE());
    // A header cut short gives no duration rather than a wrong one.
    if (!body.Ok()) {
        FTimeScale = 0;
        FDuration = 0;
    }
}
