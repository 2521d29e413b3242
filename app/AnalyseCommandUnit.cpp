/*
 * Runs the -analyse command. The arguments are parsed into inputs and an optional report folder,
 * and folders are expanded into sorted lists of MP3 and FLAC files. Each file is then analysed in
 * turn, with one checker and one bitrate list shared over the whole run. For each file a result
 * line is printed and flushed at once. When a report folder is given and the file was actually
 * analysed, an HTML report is written under a name that is unique within the run. The exit code
 * folds every file's grade and every report write into one verdict.
 */
#include "app/AnalyseCommandUnit.h"

#include "analyser/MPEGAnalyserThreadUnit.h"
#include "analyser/MPEGReportProducerUnit.h"
#include "util/OSKClassHelperUnit.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

const char* const Usage = "usage: telvane-audio-converter -analyse FILE|FOLDER... [--report DIR]\n";

struct TAnalyseOptions
{
    QStringList Inputs;
    QString ReportFolder;
};

// False for a usage error.
bool ParseArguments(const QStringList& AArguments, TAnalyseOptions& AOptions)
{
    // "--report" takes the next argument as the folder, so "--report" as the last argument is a
    // usage error, and a later --report replaces an earlier one. Any other argument starting with
    // "--" is rejected. Everything else is an input, including names that start with a single "-".
    for (int index = 0; index < AArguments.size(); ++index) {
        const QString& argument = AArguments[index];
        if (argument == "--report") {
            if (index + 1 >= AArguments.size())
                return false;
            AOptions.ReportFolder = AArguments[++index];
        } else if (argument.startsWith("--")) {
            return false;
        } else {
            AOptions.Inputs << argument;
        }
    }
    // At least one input is required, so "--report DIR" on its own fails.
    return !AOptions.Inputs.isEmpty();
}

bool IsAnalysable(const QString& AFilename)
{
    return TOSKClassHelper::IsMPEGFile(AFilename) || TOSKClassHelper::IsFLACFile(AFilename);
}

// The files of the inputs: files as given, folders scanned for MP3 and FLAC files.
QStringList CollectFiles(const QStringList& AInputs)
{
    QStringList files;
    for (const QString& input : AInputs) {
        const QFileInfo info(input);
        // Anything that is not a directory, including a path that does not exist, is passed on
        // unfiltered. Only files found inside folders are filtered by extension.
        if (!info.isDir()) {
            files << input;
            continue;
        }
        QStringList found;
        QDirIterator iterator(input, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (iterator.hasNext()) {
            const QString path = iterator.next();
            if (IsAnalysable(path))
                found << path;
        }
        // Numeric collation puts "track2" before "track10". Each folder's files are sorted on
        // their own and appended, so the inputs keep their given order.
        QCollator collator;
        collator.setNumericMode(true);
        std::sort(found.begin(), found.end(), collator);
        files += found;
    }
    return files;
}

QString GradeText(TQualityRating ARating)
{
    switch (ARating) {
    case TQualityRating::qrGood: return QStringLiteral("good");
    case TQualityRating::qrMedium: return QStringLiteral("medium");
    case TQualityRating::qrPoor: return QStringLiteral("poor");
    case TQualityRating::qrBad: return QStringLiteral("bad");
    // qrNotScanned, and any value outside the enum, falls through to the text after the switch.
    case TQualityRating::qrNotScanned: break;
    }
    return QStringLiteral("not-scanned");
}

QString VBRHeaderVerdict(const TMPEGNode& ANode)
{
    // A broken or incorrect header is reported first, even for a VBR file. "missing" means a VBR
    // stream with no detected header; otherwise the VBRFile flag alone chooses valid or none.
    if (ANode.BrokenXINGHeader || ANode.IncorrectVBR)
        return QStringLiteral("broken");
    if (ANode.IsVBRButNotDetected)
        return QStringLiteral("missing");
    return ANode.VBRFile ? QStringLiteral("valid") : QStringLiteral("none");
}

// "<name>.html" in the folder, made unique within the run.
QString ReportName(const QString& AFolder, const QString& AFilename, QStringList& AUsed)
{
    const QString base = QFileInfo(AFilename).fileName();
    QString name = base + ".html";
    // Names are made unique by counting up from 2. A second "a.mp3" from another folder becomes
    // "a.mp3 (2).html", and a third becomes "a.mp3 (3).html".
    for (int number = 2; AUsed.contains(name); ++number)
        name = QStringLiteral("%1 (%2).html").arg(base).arg(number);
    AUsed << name;
    return QDir(AFolder).filePath(name);
}

bool WriteReport(const QString& AFolder, const QString& AFilename, const TMPEGNode& ANode, QStringList& AUsed)
{
    const QString target = ReportName(AFolder, AFilename, AUsed);
    // FLAC files get a report built from the whole node, MPEG files one built from the node's
    // Report. An empty returned path means the report was not written.
    const QString written = TOSKClassHelper::IsFLACFile(AFilename) ? TMPEGReportProducer::CreateFLACReport(ANode, target)
                                                                   : TMPEGReportProducer::CreateReport(ANode.Report, target);
    if (written.isEmpty())
        std::fprintf(stderr, "report not written: %s\n", QFile::encodeName(target).constData());
    return !written.isEmpty();
}

} // namespace

QString AnalyseResultLine(const QString& AFilename, const TMPEGNode& ANode)
{
    // An error message takes precedence over every other field, so no grade is printed for that
    // file.
    if (!ANode.ErrorMessage.isEmpty())
        return QStringLiteral("error\t%1\t%2").arg(AFilename, ANode.ErrorMessage);
    const QString grade = GradeText(ANode.Quality);
    if (TOSKClassHelper::IsFLACFile(AFilename)) {
        if (!ANode.HasFLACError)
            return QStringLiteral("%1\t%2\tflac-test=passed").arg(grade, AFilename);
        return QStringLiteral("%1\t%2\tflac-test=failed error=%3 state=%4").arg(grade, AFilename, ANode.FLACError,
                                                                                 ANode.FLACState);
    }
    if (ANode.Quality == TQualityRating::qrNotScanned)
        return QStringLiteral("%1\t%2\tnot an MP3 or FLAC file").arg(grade, AFilename);
    return QStringLiteral("%1\t%2\tscore=%3 frames=%4 lost-syncs=%5 vbr-header=%6")
        .arg(grade, AFilename)
        .arg(ANode.ErrorScore)
        .arg(ANode.Frames)
        .arg(ANode.SyncErrors)
        .arg(VBRHeaderVerdict(ANode));
}

int RunAnalyseCommand(const QStringList& AArguments)
{
    TAnalyseOptions options;
    if (!ParseArguments(AArguments, options)) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const QStringList files = CollectFiles(options.Inputs);
    if (files.isEmpty()) {
        std::fputs("no MP3 or FLAC file found\n", stderr);
        return 2;
    }
    // mkpath also succeeds when the folder already exists. The folder is created before any file
    // is analysed, so a folder that cannot be made stops the run early.
    if (!options.ReportFolder.isEmpty() && !QDir().mkpath(options.ReportFolder)) {
        std::fprintf(stderr, "cannot create the report folder %s\n", QFile::encodeName(options.ReportFolder).constData());
        return 2;
    }

    TMPEGCheckerObject checker;
    TBitrateItemList bitrates;
    QStringList usedReportNames;
    bool allGood = true;
    for (const QString& file : files) {
        const auto item = TMP3AnalyzeThread::AnalyseFile(checker, file, bitrates);
        const QString line = AnalyseResultLine(file, item->Item) + '\n';
        std::fputs(line.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        // Only files graded good keep the exit code at 0.
        allGood = allGood && item->Item.Quality == TQualityRating::qrGood;
        const bool analysed = item->Item.ErrorMessage.isEmpty() && item->Item.Quality != TQualityRating::qrNotScanned;
        if (!options.ReportFolder.isEmpty() && analysed)
            allGood = WriteReport(options.ReportFolder, file, item->Item, usedReportNames) && allGood;
    }
    return allGood ? 0 : 1;
}
