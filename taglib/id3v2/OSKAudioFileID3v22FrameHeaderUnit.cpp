#include "taglib/id3v2/OSKAudioFileID3v22FrameHeaderUnit.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<const char*, const char*>, 27> Version22To24 = {{
    {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"},
    {"TP4", "TPE4"}, {"TCM", "TCOM"}, {"TXT", "TEXT"}, {"TAL", "TALB"}, {"TYE", "TDRC"}, {"TPA", "TPOS"},
    {"TRK", "TRCK"}, {"TMT", "TMED"}, {"TBP", "TBPM"}, {"TCR", "TCOP"}, {"TPB", "TPUB"}, {"TCO", "TCON"},
    {"TEN", "TENC"}, {"TSS", "TSST"}, {"TOF", "TOFN"}, {"TOT", "TOAL"}, {"TOA", "TOPE"}, {"TOL", "TOLY"},
    {"TOR", "TDOR"}, {"TCP", "TXXX"}, {"PIC", "APIC"}}};

} // namespace

TID3v22FrameHeader::TID3v22FrameHeader(const QByteArray& AKey) : FExist(true), FKey(AKey.toUpper()), FSize(0)
{
}

bool TID3v22FrameHeader::IsPadding() const
{
    return FKey == QByteArray(3, '\0') && FSize == 0;
}

void TID3v22FrameHeader::Invalidate()
{
    *this = TID3v22FrameHeader();
}

void TID3v22FrameHeader::LoadFromStream(TOSKByteStream& AStream)
{
    Invalidate();
    FKey = AStream.ReadBytes(3);
    FSize = AStream.ReadBigEndian(3);
    FExist = true;
}

QByteArray TID3v22FrameHeader::ConvertedKey(const QByteArray& AVersion22Key)
{
    for (const auto& [version22, version24] : Version22To24)
        if (AVersion22Key == version22)
            return version24;
    return QByteArray();
}
