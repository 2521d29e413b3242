/*
 * Rating frame: a zero-terminated ANSI e-mail, one rating byte and a counter of any length. The
 * counter is kept as raw bytes and written back unchanged, so its length survives a round trip.
 */
#include "taglib/id3v2/frames/OSKAudioFileID3v2POPMFrameUnit.h"

#include "taglib/id3v2/OSKAudioFileID3v2TextEncodingUnit.h"

using Enc = TID3v2TextEncoding;

TOSKID3v2POPMField::TOSKID3v2POPMField(const QString& AEmail, quint8 ARating)
    : TOSKID3v2BaseTagField(QByteArray("POPM")), FEmail(AEmail), FRating(ARating)
{
}

void TOSKID3v2POPMField::ReadBody(TOSKByteStream& ABody)
{
    FEmail = Enc::ReadTerminatedAnsi(ABody);
    // A leading pair 0xFF 0xFE or 0xFE 0xFF is removed from the e-mail.
    if (FEmail.startsWith(QString::fromLatin1("\xFF\xFE")) || FEmail.startsWith(QString::fromLatin1("\xFE\xFF")))
        FEmail.remove(0, 2);
    // The rating byte is clamped so it is never negative.
    FRating = static_cast<quint8>(std::max(ABody.ReadByte(), 0));
    // Every byte left after the rating is taken as the counter, however many there are.
    FCounter = ABody.ReadBytes(ABody.Remaining());
    // Our own program once signed its ratings with its name; it is the default rating now.
    if (FEmail.compare("Telvane Music Manager", Qt::CaseInsensitive) == 0)
        FEmail = "Default";
}

void TOSKID3v2POPMField::UpdateFrameSize(TID3v2TagModes ATagModes)
{
    FFrameSize = static_cast<int>(BodyBytes(ATagModes).size());
}

QByteArray TOSKID3v2POPMField::BodyBytes(TID3v2TagModes) const
{
    // The e-mail is trimmed of blanks and controls and always written as terminated ANSI, ignoring
    // the tag modes.
    return Enc::Encode(Enc::TrimBlanksAndControls(FEmail), Enc::teANSI, true) + QByteArray(1, static_cast<char>(FRating))
        + FCounter;
}

QString TOSKID3v2POPMField::ToString() const
{
    return QString("Key: %1, EMail: %2, Rating: %3, Counter-len: %4, Class: %5, Exists: %6")
        .arg(QString::fromLatin1(FKey), FEmail)
        .arg(FRating)
        .arg(FCounter.size())
        .arg(ClassName(), BooleanText(GetExists()));
}
