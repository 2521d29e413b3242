// Fuzz target of the MPEG frame scanner: the search for the first confirmed frame with its Xing,
// VBRI and LAME headers, and the header decoding at every offset of the input.
#include "FuzzSupport.h"

#include "taglib/mpeg/MPEGAnalyserHelperClassUnit.h"
#include "taglib/mpeg/MPEGFrameUnit.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    QByteArray input = FuzzSupport::Bytes(AData, ASize);
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    TMPEGInfoClass info;
    info.SetFileSize(static_cast<int32_t>(ASize));
    info.Decode2(&buffer, 0, false);
    (void)info.Duration();
    (void)info.TotalFrames();
    (void)info.Encoder();
    for (qint64 offset = 0; offset < input.size(); ++offset) {
        TMPEGFrame frame;
        DecodeFrameHeader(frame, AData, input.size(), offset);
        if (!frame.FIsValid || !buffer.seek(offset))
            continue;
        ReadFrame(frame, &buffer);
        ReadVBRIHeader(frame, &buffer);
        ReadXingHeader(frame, &buffer);
        ReadLAMETag(frame, &buffer);
    }
    return 0;
}
