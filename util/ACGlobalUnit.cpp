/*
 * Holds the program-wide state: one TACGlobal owns the session, the translation engine, the
 * settings store and an optional sorter, and ACGlobal() hands it out while it lives. Its
 * constructor loads the settings, then the chosen language, and then writes the labeling
 * stylesheet from that language's strings; the destructor saves the settings. The static helpers
 * build folder and file names from the user's data folder, where templates are seeded on first
 * use, and from the program folder found near the executable. A private temporary folder and
 * service addresses that carry the version complete them.
 */
#include "util/ACGlobalUnit.h"

#include "util/ACRegistryUnit.h"
#include "util/ACSessionUnit.h"
#include "util/ACTranslationUnit.h"
#include "util/JournalUnit.h"
#include "util/OSKClassHelperUnit.h"
#include "util/PrivateTempFolderUnit.h"
#include "util/SystemLanguageUnit.h"
#include "util/XPSorterUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>


// The version comes from the build (project(VERSION) in the top CMakeLists.txt), never from here.
#if !defined(TAC_VERSION_MAJOR) || !defined(TAC_VERSION_MINOR) || !defined(TAC_VERSION_RELEASE) || !defined(TAC_VERSION_BUILD)
#error "TAC_VERSION_MAJOR, _MINOR, _RELEASE and _BUILD must be defined by the build"
#endif

namespace {

// Set by the constructor and cleared when construction fails and in the destructor, so ACGlobal()
// returns null before construction and after destruction.
TACGlobal* GACGlobal = nullptr;
// When set through SetProgramFolder, it replaces the search that ProgramFolder makes.
QString GProgramFolderOverride;

const QString MakerFolder = "Oskavel Software";
const QString ProductFolder = "Telvane Audio Converter";
// The maker's web service; the paths and query keys below are fixed by the service.
const QString BaseURL = "https://www.oskavelsoftware.com";

QString WithSlash(const QString& AFolder)
{
    return AFolder.endsWith('/') ? AFolder : AFolder + '/';
}

QString DataHome()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

bool HoldsLanguages(const QString& AFolder)
{
    return QFileInfo::exists(QDir(AFolder).filePath("Languages/native.xml"));
}

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object, the /proc/self/exe link gives the executable's path.
    return QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).absolutePath();
}

// Copies every file below ASource that the user's templates folder lacks; files already there
// are never overwritten, and a file that cannot be copied is skipped.
void CopyMissingTemplates(const QString& ASource, const QString& ADestination)
{
    const QDir source(ASource);
    QDirIterator files(ASource, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // The relative path is kept: source/a/b.xml goes to destination/a/b.xml, and destination/a
        // is created first.
        const QString target = QDir(ADestination).filePath(source.relativeFilePath(file));
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

QString VersionText(int AMajor, int AMinor, int ARelease, int ABuild)
{
    // The build number is padded to four digits: 1, 2, 3, 5 gives "1.2.3.0005".
    return QString::asprintf("%d.%d.%d.%.4d", AMajor, AMinor, ARelease, ABuild);
}

} // namespace

TACGlobal* ACGlobal()
{
    return GACGlobal;
}

TACGlobal::TACGlobal()
    : FACSession(std::make_unique<TACSession>()),
      FTM(std::make_unique<TACTranslationEngine>()),
      FReg(std::make_unique<TACRegistryUnit>(OptionsFilename()))
{
    GACGlobal = this;
    try {
        // Settings load before the language is read from them; the labeling file comes after
        // LoadActiveLanguage because it is written from the loaded translation's strings.
        FReg->LoadSettings();
        FActiveLanguage = FReg->GetString("ActiveLanguage");
        LoadActiveLanguage();
        CreateMP3ALabelingFile();
        if (TXPSorter::XPSortingAvailable())
            FXPSortObj = std::make_unique<TXPSorter>();
        SetDetailedLogging(FACSession->DetailedLogging());
    } catch (...) {
        // A half-built instance must not stay reachable through ACGlobal().
        GACGlobal = nullptr;
        throw;
    }
}

TACGlobal::~TACGlobal()
{
    FXPSortObj.reset();
    // A settings file that cannot be written must not end the program in its destructor; the
    // previous file stays as it was, and the journal says why.
    try {
        FReg->SaveSettings();
    } catch (const std::exception& error) {
        WriteLog(QString("Settings not saved: %1").arg(QString::fromLocal8Bit(error.what())), elError);
        qWarning("Settings not saved: %s", error.what());
    }
    GACGlobal = nullptr;
}

void TACGlobal::ChangeActiveLanguage(const QString& AFilename)
{
    // The new file is stored and loaded, and the labeling stylesheet is rewritten because it holds
    // translated strings.
    FReg->SetString("ActiveLanguage", AFilename);
    FActiveLanguage = AFilename;
    LoadActiveLanguage();
    CreateMP3ALabelingFile();
}

void TACGlobal::LoadActiveLanguage()
{
    // Until the user chooses a language (choosing English stores native.xml), the system's
    // locale decides.
    FTM->LoadTranslation(GetLanguagePath() + "native.xml",
                         TSystemLanguage::EffectiveLanguageFile(FActiveLanguage, GetLanguagePath()));
}

QString TACGlobal::GetUserBasePath(bool ARootOnly)
{
    // GenericDataLocation (for example ~/.local/share/ on Linux) followed by MakerFolder.
    const QString root = DataHome() + MakerFolder + '/';
    if (ARootOnly)
        return root;
    const QString base = root + ProductFolder + '/';
    // Templates are seeded only while the folder is missing, so once it exists templates added
    // later are not copied. Any call that needs the base path can seed them, OptionsFilename
    // during construction among them.
    if (!QFileInfo::exists(base + "Templates")) {
        for (const QString& source : SharedTemplateSources())
            CopyMissingTemplates(source, base + "Templates");
    }
    return base;
}

QStringList TACGlobal::SharedTemplateSources()
{
    QStringList sources;
    const QString home = QDir::cleanPath(DataHome());
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        // The user's own data folder is skipped, since the templates are copied into it.
        if (QDir::cleanPath(folder) == home)
            continue;
        const QString candidate = WithSlash(folder) + MakerFolder + '/' + ProductFolder + "/templates";
        if (QFileInfo(candidate).isDir())
            sources << candidate;
    }
    // Shared data folders come first and the program's own last; as copying never overwrites, the
    // first source holding a file wins.
    const QString shipped = ProgramFolder() + "templates";
    if (QFileInfo(shipped).isDir())
        sources << shipped;
    return sources;
}

QString TACGlobal::GetLogsFolder()
{
    const QString folder = GetUserBasePath() + "logs/";
    // Created on each call, so callers can write to it at once.
    QDir().mkpath(folder);
    return folder;
}

QString TACGlobal::GetTemplatePath()
{
    return GetUserBasePath() + "Templates/";
}

QString TACGlobal::ColumnsFilename()
{
    return GetUserBasePath() + "columns.dat";
}

QString TACGlobal::OptionsFilename()
{
    return GetUserBasePath() + "Options.dat";
}

QString TACGlobal::ProgramFolder()
{
    if (!GProgramFolderOverride.isEmpty())
        return WithSlash(GProgramFolderOverride);
    const QString executable = ExecutableFolder();
    // Looks beside the executable, one level up and in a share folder below that parent, and takes
    // the first that holds Languages/native.xml; an executable in /usr/bin thus finds its data
    // under /usr/share.
    const QStringList candidates = {executable, executable + "/..",
                                    executable + "/../share/telvane-audio-converter"};
    for (const QString& candidate : candidates) {
        if (HoldsLanguages(candidate))
            return WithSlash(QDir::cleanPath(candidate));
    }
    // When no candidate holds the languages, the executable's folder is used anyway.
    return WithSlash(executable);
}

void TACGlobal::SetProgramFolder(const QString& AFolder)
{
    GProgramFolderOverride = AFolder;
}

QString TACGlobal::GetEncoderPaths()
{
    return ProgramFolder() + "Encoders/";
}

QString TACGlobal::GetLanguagePath()
{
    return ProgramFolder() + "Languages/";
}

QString TACGlobal::GetTempPath()
{
    // Temporary files of the program never live in the shared folder itself, where another user
    // could have planted a link under the name we are about to write.
    return TPrivateTempFolder::Path();
}

QString TACGlobal::GetNewGUID()
{
    // Braced and upper-case, so each temporary name built from it has the same form and does not
    // repeat.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString TACGlobal::GetUniqueID32Filename()
{
    return QString("%1%2.ID32").arg(GetTempPath(), GetNewGUID());
}

QString TACGlobal::GetUniqueID31Filename()
{
    return QString("%1%2.ID31").arg(GetTempPath(), GetNewGUID());
}

QString TACGlobal::GetUniqueLyrics3Filename()
{
    return QString("%1%2.L32").arg(GetTempPath(), GetNewGUID());
}

QString TACGlobal::GetUniquePictureFilename(const QString& AExt, const QString& APrefix)
{
    // Prefix and GUID are joined directly and AExt follows a dot: prefix "cover" and AExt "jpg"
    // give <temp>cover{GUID}.jpg.
    return QString("%1%2%3.%4").arg(GetTempPath(), APrefix, GetNewGUID(), AExt);
}

QString TACGlobal::GetVersionText()
{
    return VersionText(TAC_VERSION_MAJOR, TAC_VERSION_MINOR, TAC_VERSION_RELEASE, TAC_VERSION_BUILD);
}

QString TACGlobal::FormatVersion(int AMajor, int AMinor, int ARelease, int ABuild)
{
    return VersionText(AMajor, AMinor, ARelease, ABuild);
}

QString TACGlobal::GetBaseURL()
{
    return BaseURL;
}

QString TACGlobal::GetUpdatesURL()
{
    // Only the version part varies; the other query values are constant.
    return GetBaseURL() + "/application_check_updates.php?" + "vqx_version=" + GetVersionText()
           + "&custom_build_id=1" + "&product_version_state_id=1" + "&product_id=8";
}

QString TACGlobal::GetDownloadURL()
{
    return GetBaseURL() + "/qav/download/";
}

QString TACGlobal::GetAppSiteURL()
{
    return GetBaseURL() + "/products/telvane-audio-converter/?utm_source=telvane-audio-converter"
           + "&utm_medium=software&utm_content=" + GetVersionText() + "&utm_campaign=Telvane-Audio-Converter";
}

void TACGlobal::CreateMP3ALabelingFile() const
{
    QString text = QString("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n").arg("UTF-8");
    text += "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
            "xmlns:color=\"urn:oskavel-software:telvane-audio-converter:color\">\r\n";
    // Each string of the translation's MP3AXSL section becomes one numbered variable: index 0
    // gives T_001 and index 11 gives T_012.
    const int count = FTM->StringCount("MP3AXSL");
    for (int index = 0; index < count; ++index) {
        text += QString::asprintf("<xsl:variable name=\"T_%.3d\">", index + 1)
                + FTM->GetStringByIndex("MP3AXSL", index) + "</xsl:variable>\r\n";
    }
    text += "</xsl:stylesheet>\r\n";

    const QString folder = GetTemplatePath();
    QDir().mkpath(folder);
    // QSaveFile replaces labeling.xsl only on commit, so a failed write leaves the previous
    // stylesheet in place; failures are logged, not thrown.
    QSaveFile file(folder + "labeling.xsl");
    if (!file.open(QIODevice::WriteOnly)) {
        WriteLog("Cannot write " + file.fileName() + ": " + file.errorString(), elWarning);
        return;
    }
    file.write("\xEF\xBB\xBF");
    file.write(text.toUtf8());
    if (!file.commit())
        WriteLog("Cannot write " + file.fileName() + ": " + file.errorString(), elWarning);
}

int TACGlobal::CompareString(const QString& AString1, const QString& AString2) const
{
    // The sorter exists only when XP sorting is available; otherwise strings compare
    // case-insensitively, so "abc" and "ABC" give 0.
    if (FXPSortObj)
        return FXPSortObj->XPSort(AString1, AString2);
    return QString::compare(AString1, AString2, Qt::CaseInsensitive);
}

void TACGlobal::AddToLog(const QString& AText, bool /*ADetailedOnly*/)
{
    // Every text is written at information level, whatever ADetailedOnly says.
    WriteLog(AText, elInformation);
}
