/*
 * Looks up the analyser's numbered texts. It prefers the loaded language manager and falls back to
 * a built-in English table, so the texts exist without any language file.
 */
#include "analyser/MPEGATextsUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/ACTranslationUnit.h"

#include <QHash>

namespace {

// The English texts of native.xml, for a process without a loaded language.
const QHash<int, QString>& EnglishTexts()
{
    // Built once on the first call and shared after that. The keys are sparse, so a number missing
    // from the table makes value() return an empty string.
    static const QHash<int, QString> texts = {
        {1, "Not scanned"},
        {2, "Good"},
        {3, "Medium"},
        {4, "Poor"},
        {5, "Bad"},
        {9, "Bitrate distribution (average %d kbps)"},
        {12, "The report could not be saved: "},
        {17, "%d"},
        {25, "Lost synchronizations: %d"},
        {26, "The VBR header is broken or does not match the file."},
        {27, "Variable bitrate file with a valid VBR header"},
        {28, "No VBR header (constant bitrate)"},
        {29, "Analyzing file %d of %d"},
        {30, "Preparing the analysis..."},
        {34, "The FLAC file passed the test."},
        {35, "The FLAC file failed the test."},
        {36, "The flac program was not found, so FLAC files cannot be tested. Install the flac package and try again."},
    };
    return texts;
}

} // namespace

QString MPEGAText(int AIndex)
{
    // Each link is checked in turn, because the global object may not exist, or may have no
    // language loaded.
    if (ACGlobal() && ACGlobal()->TM() && ACGlobal()->TM()->Loaded())
        return ACGlobal()->TM()->MPEGAString(AIndex);
    return EnglishTexts().value(AIndex);
}

QString QualityWord(TQualityWord AWord)
{
    // The enum values are the text numbers themselves, so Good (2) looks up text 2.
    return MPEGAText(static_cast<int>(AWord));
}
