// Fuzz target of one container's reader through the audio-file facade: the bytes are a file with
// the extension TAC_FUZZ_EXTENSION, loaded as the program loads it (stream properties, the tags at
// both ends, the container's own tag), and every canonical property is read.
#include "FuzzSupport.h"

#include "taglib/OSKAudioFileUnit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const QString name = FuzzSupport::WriteInput(FuzzSupport::Bytes(AData, ASize), TAC_FUZZ_EXTENSION);
    FuzzSupport::ToleratingRejection([&] {
        TOSKAudioFile file;
        if (!file.LoadFromFile(name))
            return;
        (void)file.NonEmptyCanonicalProperties();
        (void)file.GetTags();
        (void)file.AudioDataSize();
        if (file.ActiveFileClass())
            (void)file.ActiveFileClass()->ToXML();
    });
    return 0;
}
