#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;
class TACSession;
class TACRegistryUnit;
class TACTranslationEngine;
class TXPSorter;

// The application object: one per process, created after the journal and before any window.
// It owns the session switches, the translation engine and the settings store, and answers
// every folder, temporary name and web address the program needs. Every folder it returns ends
// with "/".
class TACGlobal
{
public:
    // Loads Options.dat and the active language, writes labeling.xsl and hands the session's
    // detailed-logging switch to the journal. Throws when the program's native.xml is missing.
    TACGlobal();
    // Saves Options.dat.
    ~TACGlobal();
    TACGlobal(const TACGlobal&) = delete;
    TACGlobal& operator=(const TACGlobal&) = delete;

    TACSession* Session() const { return FACSession.get(); }
    TACTranslationEngine* TM() const { return FTM.get(); }
    TACRegistryUnit* Reg() const { return FReg.get(); }
    bool NeedsRestart() const { return FNeedsRestart; }
    void SetNeedsRestart(bool AValue) { FNeedsRestart = AValue; }
    // The language file the user chose (the ActiveLanguage setting); empty when none was chosen,
    // and the system's locale then picks the language (TSystemLanguage).
    QString ActiveLanguage() const { return FActiveLanguage; }
    // Makes AFilename the language of the interface from now on: stored as ActiveLanguage, loaded
    // over the native texts (a missing file leaves the native texts alone, an empty one lets the
    // locale pick) and written into labeling.xsl. Open windows are retranslated by their owners.
    void ChangeActiveLanguage(const QString& AFilename);

    // Folders of the user (XDG data home) and of the program. The user base folder is
    // "<data home>/Oskavel Software/Telvane Audio Converter/"; asking for it copies the shared
    // templates when its Templates folder is missing.
    static QString GetUserBasePath(bool ARootOnly = false);
    static QString GetLogsFolder();      // created when missing
    static QString GetTemplatePath();
    static QString ColumnsFilename();
    static QString OptionsFilename();
    static QString GetEncoderPaths();    // the Encoders folder next to the program
    static QString GetLanguagePath();    // the Languages folder next to the program
    // The program's private temporary folder (mode 0700, made with mkdtemp under the system's
    // temporary folder).
    static QString GetTempPath();
    // The folder of the program's data: the executable's folder, or (for an installed build or a
    // test program one level below the build folder) the nearest folder holding Languages/native.xml.
    static QString ProgramFolder();
    // Tests and tools may point the program folder elsewhere; an empty text restores the default.
    static void SetProgramFolder(const QString& AFolder);
    // The folders the shared templates are copied from, most important first.
    static QStringList SharedTemplateSources();

    // Temporary names: "<temp>/{GUID}.ID32" and so on.
    static QString GetNewGUID();
    static QString GetUniqueID32Filename();
    static QString GetUniqueID31Filename();
    static QString GetUniqueLyrics3Filename();
    static QString GetUniquePictureFilename(const QString& AExt, const QString& APrefix);

    // Addresses of the maker's web service.
    static QString GetBaseURL();
    static QString GetUpdatesURL();
    static QString GetDownloadURL();
    static QString GetAppSiteURL();
    // "major.minor.release.bbbb" of the running program, from the project's version in the build.
    static QString GetVersionText();
    // "%d.%d.%d.%.4d": 1, 5, 0, 285 gives "1.5.0.0285".
    static QString FormatVersion(int AMajor, int AMinor, int ARelease, int ABuild);

    // Window sizes, remembered in the settings under the window's object name as
    // "width|height|state|" (state 1 = maximised). Defined in ui/ACGlobalWindowUnit.cpp.
    void SetFormDimensions(QWidget* AForm) const;
    void StoreFormDimensions(QWidget* AForm) const;

    // Writes Templates/labeling.xsl from the "MP3AXSL" strings of the active language.
    void CreateMP3ALabelingFile() const;
    // Natural order ("track 2" before "track 10"); case-insensitive.
    int CompareString(const QString& AString1, const QString& AString2) const;
    // Opens a document or web address with the desktop's handler; AParams are not supported
    // by the desktop services and are ignored. Defined in ui/ACGlobalWindowUnit.cpp.
    static void ExecuteDocument(const QString& AFilename, const QString& AParams = QString());
    static void ExploreFolder(const QString& AFolder);
    // An information line in the journal; ADetailedOnly is not looked at.
    static void AddToLog(const QString& AText, bool ADetailedOnly = false);

private:
    void LoadActiveLanguage();

    QString FActiveLanguage;
    std::unique_ptr<TXPSorter> FXPSortObj;
    std::unique_ptr<TACSession> FACSession;
    std::unique_ptr<TACTranslationEngine> FTM;
    std::unique_ptr<TACRegistryUnit> FReg;
    bool FNeedsRestart = false;
};

// The one application object, or nullptr before it is created and after it is destroyed.
TACGlobal* ACGlobal();
