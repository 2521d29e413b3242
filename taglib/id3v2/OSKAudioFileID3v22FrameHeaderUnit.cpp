#include "taglib/id3v2/OSKAudioFileID3v22FrameHeaderUnit.h"

#include <array>
#include <utility>

namespace {

// Every version 2.2 frame whose layout matches a frame the version 2.3/2.4 reader knows. TSS
// holds the encoder's settings (TSSE); TYE and TOR are read as the version 2.4 dates; PIC keeps
// its own layout (a three-letter image format) and TCP is read as the release type.
constexpr std::array<std::pair<const char*, const char*>, 57> Version22To24 = {{
    {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"},
    {"TP4", "TPE4"}, {"TCM", "TCOM"}, {"TXT", "TEXT"}, {"TAL", "TALB"}, {"TYE", "TDRC"}, {"TPA", "TPOS"},
    {"TRK", "TRCK"}, {"TMT", "TMED"}, {"TBP", "TBPM"}, {"TCR", "TCOP"}, {"TPB", "TPUB"}, {"TCO", "TCON"},
    {"TEN", "TENC"}, {"TSS", "TSSE"}, {"TOF", "TOFN"}, {"TOT", "TOAL"}, {"TOA", "TOPE"}, {"TOL", "TOLY"},
    {"TOR", "TDOR"}, {"TLA", "TLAN"}, {"TRC", "TSRC"}, {"TFT", "TFLT"}, {"TLE", "TLEN"}, {"TDY", "TDLY"},
    {"TKE", "TKEY"}, {"TST", "TSOT"}, {"TSA", "TSOA"}, {"TS2", "TSO2"}, {"TSP", "TSOP"}, {"TDA", "TDAT"},
    {"TIM", "TIME"}, {"TXX", "TXXX"}, {"IPL", "IPLS"}, {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"},
    {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"WXX", "WXXX"}, {"ULT", "USLT"}, {"UFI", "UFID"},
    {"COM", "COMM"}, {"POP", "POPM"}, {"CNT", "PCNT"}, {"GEO", "GEOB"}, {"SLT", "SYLT"}, {"TCP", "TXXX"},
    {"PIC", "APIC"}, {"MCI", "MCDI"}, {"ETC", "ETCO"}}};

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

TID3v2FrameHeader TID3v22FrameHeader::ConvertedHeader() const
{
    TID3v2FrameHeader header(ConvertedKey(FKey));
    header.FSize = FSize;
    return header;
}

QByteArray TID3v22FrameHeader::ConvertedKey(const QByteArray& AVersion22Key)
{
    for (const auto& [version22, version24] : Version22To24)
        if (AVersion22Key == version22)
            return version24;
    return QByteArray();
}
