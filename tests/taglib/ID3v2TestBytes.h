#pragma once

#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"

#include <QByteArray>

#include <memory>

// Builders of raw ID3v2 bytes for the tests: frames and tags assembled by hand, so that a test
// shows exactly which bytes it feeds the reader.
namespace ID3v2TestBytes {

inline QByteArray BigEndian32(quint32 AValue)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((AValue >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

inline QByteArray SyncSafe(quint32 AValue)
{
    return EncodeSyncSafe(AValue);
}

// A version 2.3 frame (big-endian size) or, with AVersion24, a 2.4 frame (sync-safe size).
inline QByteArray Frame(const QByteArray& AID, const QByteArray& ABody, bool AVersion24 = false, quint8 AFormatFlags = 0)
{
    return AID + (AVersion24 ? SyncSafe(ABody.size()) : BigEndian32(ABody.size())) + QByteArray(1, '\0')
        + QByteArray(1, static_cast<char>(AFormatFlags)) + ABody;
}

inline QByteArray Frame22(const QByteArray& AID, const QByteArray& ABody)
{
    const int size = ABody.size();
    QByteArray header = AID;
    header += static_cast<char>((size >> 16) & 0xFF);
    header += static_cast<char>((size >> 8) & 0xFF);
    header += static_cast<char>(size & 0xFF);
    return header + ABody;
}

// A tag around AFrames, with APadding zero bytes after them.
inline QByteArray Tag(quint8 AMajorVersion, const QByteArray& AFrames, int APadding = 0, quint8 AFlags = 0)
{
    QByteArray tag = "ID3";
    tag += static_cast<char>(AMajorVersion);
    tag += '\0';
    tag += static_cast<char>(AFlags);
    tag += SyncSafe(AFrames.size() + APadding);
    return tag + AFrames + QByteArray(APadding, '\0');
}

inline QByteArray Latin1Text(const QByteArray& AText)
{
    return QByteArray(1, '\0') + AText;
}

inline std::unique_ptr<TOSKAudioFileID3v2TagClass> Load(const QByteArray& ATag, TID3v2TagModes AModes = {})
{
    auto tag = std::make_unique<TOSKAudioFileID3v2TagClass>();
    tag->SetID3v2TagModes(AModes);
    tag->LoadFromBytes(ATag, "test.mp3");
    return tag;
}

} // namespace ID3v2TestBytes
