/*
 * Writes cached tag files into an audio file with the writer that the file's extension picks, and
 * turns a failed write into a False result with a diagnostic. ApplyCachedTags chooses the kind
 * with WriterFor and runs RunWriter inside a try block that catches std::exception; RunWriter asks
 * TCacheHandler and then dispatches in RunChosenWriter. Afterwards ApplyCachedTags reports the
 * problem text and deletes the caches only after success. For an error other than EFCreateError it
 * adds a journal line or list entry and calls DumpCallstack. GLastErrorWasFileCreate is shared by
 * ApplyCachedTags, which resets and sets it, and LastErrorWasFileCreate, which reads it.
 */
#include "tagtransfer/ThrededTagUpdateManagerUnit.h"

#include "util/ACGlobalUnit.h"
#include "util/CrashReporterUnit.h"
#include "util/JournalUnit.h"
#include "util/OSKClassHelperUnit.h"
#include "util/OSKXMLHelperUnit.h"
#include "tagtransfer/CacheHandlerUnit.h"
#include "taglib/mpeg/MPEGTagWriterUnit.h"
#include "taglib/OSKAudioFileUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <atomic>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

// Atomic, so calls on different threads may set and read it without a data race; it then holds the
// outcome of whichever call wrote it last.
std::atomic<bool> GLastErrorWasFileCreate{false};

// The writer a file's extension chooses, in the order the rows are tried.
enum class TTagWriterKind { None, Ogg, MP4, WAV, FLAC, APE, WMA, APECapable, MPEG, Opus };

struct TExtensionWriter
{
    const char* Extension;
    TTagWriterKind Kind;
};

// Matched against the file's upper-cased extension, and the entries carry the dot. Each extension
// is listed once, so the first match is the only one. An extension that is not listed falls
// through to WriterFor's MPEG rules.
const TExtensionWriter ExtensionWriters[] = {
    {".CDA", TTagWriterKind::None},       {".OGG", TTagWriterKind::Ogg},         {".M4A", TTagWriterKind::MP4},
    {".M4P", TTagWriterKind::MP4},        {".MP4", TTagWriterKind::MP4},         {".M4B", TTagWriterKind::MP4},
    {".WAV", TTagWriterKind::WAV},        {".WAVE", TTagWriterKind::WAV},        {".FLAC", TTagWriterKind::FLAC},
    {".FLA", TTagWriterKind::FLAC},       {".APE", TTagWriterKind::APE},         {".WMA", TTagWriterKind::WMA},
    {".AAC", TTagWriterKind::APECapable}, {".MPC", TTagWriterKind::APECapable},  {".MP+", TTagWriterKind::APECapable},
    {".WV", TTagWriterKind::APECapable},  {".WVC", TTagWriterKind::APECapable},
    {".OPUS", TTagWriterKind::Opus},
};

// Example: "x.wv" gives APECapable from the table. "x.mp3" gives APECapable when AUseAPE2AndID3v2
// is set and the file counts as MPEG, otherwise MPEG. Any other unlisted extension, MPEG or not,
// also gets the MPEG writer.
TTagWriterKind WriterFor(const QString& AFilename, bool AUseAPE2AndID3v2)
{
    const QString extension = TOSKClassHelper::UpperExtension(AFilename);
    for (const TExtensionWriter& entry : ExtensionWriters)
        if (extension == QLatin1String(entry.Extension))
            return entry.Kind;
    if (AUseAPE2AndID3v2 && TOSKClassHelper::IsMPEGFile(AFilename))
        return TTagWriterKind::APECapable;
    return TTagWriterKind::MPEG;
}

// Library errors name their own class. For other exceptions the typeid name is demangled, and the
// raw mangled name is used when demangling fails (status not 0 or a null buffer). The buffer
// __cxa_demangle returns is allocated with malloc, hence std::free as the deleter.
QString ClassNameOf(const std::exception& AError)
{
    if (const auto* own = dynamic_cast<const EOSKTagLibraryError*>(&AError))
        return own->ClassName();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(AError).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? QString::fromLatin1(name.get()) : QString::fromLatin1(typeid(AError).name());
}

QString MessageOf(const std::exception& AError)
{
    if (const auto* own = dynamic_cast<const EOSKTagLibraryError*>(&AError))
        return own->Message();
    // For other exceptions, the bytes from what() are read in the local 8-bit encoding.
    return QString::fromLocal8Bit(AError.what());
}

void RemoveCaches(const QStringList& ACaches)
{
    // Empty names are skipped, because TTagTranscoder passes an empty ID3v1 or Lyrics3v2 cache
    // name when it made none.
    for (const QString& cache : ACaches)
        if (!cache.isEmpty() && QFileInfo::exists(cache))
            QFile::remove(cache);
}

// The writer of AKind on AFile; see RunWriter.
bool RunChosenWriter(TOSKAudioFile& AFile, TTagWriterKind AKind, const QString& AFilename,
                     const QString& AID3v2CacheFile, const QString& AID3v1CacheFile, const QString& ALyrics3CacheFile,
                     bool AIgnoreReadOnly, bool ACopyOriginalTags, QString& AProblem)
{
    switch (AKind) {
    case TTagWriterKind::MP4:
        // MP4 alone checks whether the file is in use. In that case nothing is written and the
        // reason goes back through AProblem with a False result.
        if (TOSKClassHelper::IsFileInUse(AFilename)) {
            AProblem = "the file is in use";
            return false;
        }
        AFile.WriteM4ATagToFileFromID3v2Tag(AFilename, AID3v2CacheFile, ACopyOriginalTags);
        return true;
    case TTagWriterKind::Ogg:
        AFile.WriteVorbisTagToOGGFileFromID3v2Tag(AFilename, AID3v2CacheFile, ACopyOriginalTags);
        return true;
    case TTagWriterKind::Opus:
        AFile.WriteVorbisTagToOpusFileFromID3v2Tag(AFilename, AID3v2CacheFile, ACopyOriginalTags);
        return true;
    case TTagWriterKind::WAV:
        AFile.WriteTagToWAVFileFromID3v2Tag(AFilename, AID3v2CacheFile, ACopyOriginalTags);
        return true;
    case TTagWriterKind::FLAC:
        AFile.WriteVorbisTagToFLACFileFromID3v2Tag(AFilename, AID3v2CacheFile, ACopyOriginalTags);
        return true;
    case TTagWriterKind::APE:
        AFile.WriteAPETagToFileFromID3v2Tag(AFilename, AID3v1CacheFile, AID3v2CacheFile,
                                            TThrededTagUpdateManager::ApeCacheName(AID3v2CacheFile), ACopyOriginalTags);
        return true;
    case TTagWriterKind::WMA:
        // The WMA writer gets the temporary folder and no ACopyOriginalTags, unlike the other
        // writers.
        AFile.WriteASFTagToWMAFileFromID3v2Tag(AFilename, AID3v2CacheFile, TACGlobal::GetTempPath());
        return true;
    // Uses the same writer as APE, with the APEv2 cache that ApeCacheName names beside the ID3v2
    // cache. Only this case and MPEG pass AIgnoreReadOnly on.
    case TTagWriterKind::APECapable:
        AFile.SetOverrideReadOnly(AIgnoreReadOnly);
        AFile.WriteAPETagToFileFromID3v2Tag(AFilename, AID3v1CacheFile, AID3v2CacheFile,
                                            TThrededTagUpdateManager::ApeCacheName(AID3v2CacheFile), ACopyOriginalTags);
        return true;
    case TTagWriterKind::MPEG:
        AFile.SetOverrideReadOnly(AIgnoreReadOnly);
        TACGlobal::AddToLog("ApplyID3AndLyricsTagsToMPEGFile: " + AFilename);
        // The target is loaded before the caches are applied. The log lines around the write show
        // in the log whether ApplyID3AndLyricsTagsToMPEGFile returned.
        AFile.LoadFromFile(AFilename);
        AFile.ApplyID3AndLyricsTagsToMPEGFile(AFilename, AID3v2CacheFile, ALyrics3CacheFile, AID3v1CacheFile);
        TACGlobal::AddToLog("Tags Applied");
        return true;
    case TTagWriterKind::None:
        break;
    }
    // Reached for None only, and ApplyCachedTags returns before calling RunWriter for that kind.
    return true;
}

// Runs the writer the file's type chooses. False (without an exception) when the type has no
// writer or an MP4 file is in use, with the reason in AProblem; what a writer left out is
// added to AProblem too.
bool RunWriter(TTagWriterKind AKind, const QString& AFilename, const QString& AID3v2CacheFile,
               const QString& AID3v1CacheFile, const QString& ALyrics3CacheFile, bool AIgnoreReadOnly,
               bool ACopyOriginalTags, bool AVerbose, QString& AProblem)
{
    TOSKAudioFile file;
    if (!TCacheHandler::CheckSavePossible(AFilename, AVerbose)) {
        AProblem = "the file cannot be saved";
        return false;
    }
    const bool written = RunChosenWriter(file, AKind, AFilename, AID3v2CacheFile, AID3v1CacheFile, ALyrics3CacheFile,
                                         AIgnoreReadOnly, ACopyOriginalTags, AProblem);
    // Omissions replace AProblem only after a write that went through, joined with "; ". For
    // example, omissions "a" and "b" give "a; b". A False result keeps the reason that
    // RunChosenWriter set.
    if (written && !file.TagWriteOmissions().isEmpty())
        AProblem = file.TagWriteOmissions().join("; ");
    return written;
}

} // namespace

// Example: "/tmp/ABC.id3" gives "/tmp/ABC.ape2". completeBaseName drops only the last suffix, so
// "/tmp/a.b.id3" gives "/tmp/a.b.ape2". With no ID3v2 cache name, each call gives a new GUID name
// in the temporary folder.
QString TThrededTagUpdateManager::ApeCacheName(const QString& AID3v2CacheFile)
{
    if (AID3v2CacheFile.isEmpty())
        return QString("%1%2.ape2").arg(TACGlobal::GetTempPath(), TACGlobal::GetNewGUID());
    const QFileInfo info(AID3v2CacheFile);
    return info.path() + '/' + info.completeBaseName() + ".ape2";
}

bool TThrededTagUpdateManager::LastErrorWasFileCreate()
{
    return GLastErrorWasFileCreate;
}

bool TThrededTagUpdateManager::ApplyCachedTags(const QString& AFilename, const QString& AID3v2CacheFile,
                                               const QString& AID3v1CacheFile, const QString& ALyrics3CacheFile,
                                               int ADatabaseID, bool AUseAPE2AndID3v2, bool AIgnoreReadOnly,
                                               QObject* ACommand, bool ACopyOriginalTags, bool AVerbose,
                                               QStringList* AErrorList, QString* AIncomplete)
{
    Q_UNUSED(ADatabaseID);
    Q_UNUSED(ACommand);
    // Reset before the None check, so a call that writes nothing also leaves the flag False.
    GLastErrorWasFileCreate = false;
    const TTagWriterKind kind = WriterFor(AFilename, AUseAPE2AndID3v2);
    // A None target (a .CDA file) counts as success: nothing is written, no cache is removed and
    // AIncomplete is left as it was.
    if (kind == TTagWriterKind::None)
        return true;

    bool result = false;
    QString message, className, problem;
    bool failed = false;
    // Only std::exception is caught; anything else a writer throws leaves this function.
    try {
        result = RunWriter(kind, AFilename, AID3v2CacheFile, AID3v1CacheFile, ALyrics3CacheFile, AIgnoreReadOnly,
                           ACopyOriginalTags, AVerbose, problem);
    } catch (const std::exception& error) {
        result = false;
        message = MessageOf(error);
        problem = message;
        className = ClassNameOf(error);
        if (kind == TTagWriterKind::MPEG)
            TACGlobal::AddToLog(QString("ApplyID3AndLyricsTagsToMPEGFileException: %1 %2").arg(message, className));
        // A file-create failure only sets the flag for LastErrorWasFileCreate. It gives no journal
        // line, no diagnostic and no AErrorList entry.
        if (dynamic_cast<const EFCreateError*>(&error)) {
            GLastErrorWasFileCreate = true;
        } else {
            failed = true;
            // The diagnostic file is saved only when the caller gave no AErrorList.
            DumpCallstack(AFilename, message, className, AErrorList == nullptr);
        }
    }
    // After an exception, the problem is the exception's message.
    if (AIncomplete)
        *AIncomplete = problem;
    // Caches stay after any failure; TTagTranscoder removes its own caches in any case.
    if (result)
        RemoveCaches({AID3v2CacheFile, AID3v1CacheFile, ALyrics3CacheFile});
    if (failed) {
        if (AErrorList)
            AErrorList->append(QString("%1: %2 (%3)").arg(AFilename, message, className));
        else
            WriteLog(QString("Could not apply tags to file: %1. Message: %2, Class: %3")
                         .arg(AFilename, message, className),
                     elError);
    }
    return result;
}

QString TThrededTagUpdateManager::DiagnosticFilename(const QString& ALogsFolder, const QDateTime& AWhen)
{
    const QLocale locale = QLocale::system();
    const QString when = locale.toString(AWhen.date(), QLocale::ShortFormat) + ' '
                         + locale.toString(AWhen.time(), QLocale::LongFormat);
    const QString name = QString("tagexception %1").arg(TOSKClassHelper::ReplaceIllegalChars(when, "_"));
    // The name is built from the system locale's short date and long time, with characters a file
    // name cannot hold turned into "_". It then goes through GetUniqueFilenameAppendNumber with
    // the .txt extension.
    return TOSKClassHelper::GetUniqueFilenameAppendNumber(ALogsFolder, name + ".txt", QString(), ".txt");
}

QString TThrededTagUpdateManager::DumpCallstack(const QString& AFilename, const QString& AMessage,
                                                const QString& AClassName, bool ASave)
{
    QStringList lines = {"Exception whilst saving file: " + AFilename, "Exception: " + AMessage,
                         "Exception-class: " + AClassName, "<callstack-items>"};
    // "#3 TClass::Method(args) at /path/Unit.cpp:42": entries without a source file have no unit.
    static const QRegularExpression frame(R"(^#\d+\s+(.*)\s+at\s+(\S+):(\d+)\s*$)");
    for (const QString& entry : TCrashReporter::DumpCallstack().split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = frame.match(entry);
        if (!match.hasMatch())
            continue;
        const QString unit = QFileInfo(match.captured(2)).completeBaseName();
        if (unit.isEmpty())
            continue;
        QString function = match.captured(1).trimmed();
        const int arguments = function.indexOf('(');
        if (arguments > 0)
            function.truncate(arguments);
        // The last "::" splits the name, so "A::B::f" gives class "A::B" and procedure "f". A free
        // function gets an empty class.
        const int scope = function.lastIndexOf("::");
        const QString className = scope > 0 ? function.left(scope) : QString();
        const QString procedure = scope > 0 ? function.mid(scope + 2) : function;
        lines << "<item>" << QString("<unitname>%1</unitname>").arg(TOSKXMLHelper::PrepareXMLString(unit))
              << QString("<class>%1</class>").arg(TOSKXMLHelper::PrepareXMLString(className))
              << QString("<procedure>%1</procedure>").arg(TOSKXMLHelper::PrepareXMLString(procedure))
              << QString("<line>%1</line>").arg(match.captured(3).toInt()) << "</item>";
    }
    lines << "</callstack-items>";
    const QString text = lines.join('\n');
    if (ASave) {
        QFile file(DiagnosticFilename(TACGlobal::GetLogsFolder(), QDateTime::currentDateTime()));
        // A file that cannot be opened is skipped without notice; the text is returned either way.
        if (file.open(QIODevice::WriteOnly | QIODevice::Text))
            file.write(text.toUtf8());
    }
    return text;
}
