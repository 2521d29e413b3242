// Fuzz target of the readers of the tags at a file's end (APEv2, Lyrics3v2): the bytes are read as
// a tag ending at the end of the stream, every item is shown, and a tag that was found is written
// and read once more. The reader is chosen at build time (TAC_FUZZ_TAG: 1 APEv2, 2 Lyrics3v2).
#include "FuzzSupport.h"

#include "taglib/ape/OSKAudioFileAPEv2TagUnit.h"
#include "taglib/lyrics3/OSKAudioFileLyrics3v2TagUnit.h"

#include <QBuffer>

namespace {

#if TAC_FUZZ_TAG == 1
using TTag = TOSKAPEv2Tag;
#else
using TTag = TOSKLyrics3v2Tag;
#endif

void LoadAtEnd(TTag& ATag, QByteArray AInput)
{
    QBuffer buffer(&AInput);
    buffer.open(QIODevice::ReadOnly);
    FuzzSupport::ToleratingRejection([&] { ATag.LoadFromStream(buffer, "fuzz.mp3", 0, soEnd); });
    for (int i = 0; i < ATag.TagList().Count(); ++i)
        (void)ATag.TagList().Items(i)->ToString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    TTag tag;
    LoadAtEnd(tag, FuzzSupport::Bytes(AData, ASize));
    if (!tag.Exists())
        return 0;
    TTag again;
    LoadAtEnd(again, tag.SaveToBytes());
    // What was written must be found again.
    if (!again.Exists())
        __builtin_trap();
    return 0;
}
