// Fuzz target of the ID3v2 reader: any bytes are loaded as a tag, written again and the result
// loaded once more. Built with libFuzzer under clang (TAC_FUZZ=ON); with other compilers the same
// file becomes a replay program that runs the inputs named on its command line.
#include "taglib/id3v2/OSKAudioFileID3v2TagUnit.h"
#include "taglib/model/OSKTagLibraryErrorUnit.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QByteArray input(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
    for (const TID3v2TagModes modes : {TID3v2TagModes(), TID3v2TagModes(tmSaveID3v24 | tmSaveUnicode)}) {
        TOSKAudioFileID3v2TagClass tag;
        tag.SetID3v2TagModes(modes);
        try {
            tag.LoadFromBytes(input, "fuzz.mp3");
        } catch (const EOSKTagLibraryError&) {
            // A decoding error is a documented outcome, not a fault.
        }
        for (int i = 0; i < tag.TagList().Count(); ++i)
            (void)tag.TagList().Items(i)->ToString();
        TOSKAudioFileID3v2TagClass again;
        again.LoadFromBytes(tag.SaveToBytes(), "fuzz.mp3");
    }
    return 0;
}
