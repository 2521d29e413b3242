/*
 * Keeps the program's settings as named text values with a type code, in two insertion-ordered
 * lists filled by the constructor: the current values and a fixed copy of the built-in defaults.
 * The getters read the current list, and only GetString falls back to the defaults. LoadSettings
 * lays the values of the XML options file over the current list and then reads the secret names
 * from the secret store. SaveSettings first writes changed secrets to that store and then replaces
 * the file with SettingsText, where secret values are blanked. A name that is already present
 * keeps its type code, whatever type a setter or the file gives.
 */
#include "util/ACRegistryUnit.h"

#include "util/JournalUnit.h"
#include "util/OSKClassHelperUnit.h"
#include "util/OSKXMLHelperUnit.h"
#include "util/SecretStoreUnit.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <stdexcept>

namespace {

// LoadSecrets and SaveSecrets walk this list, and SettingsText blanks every value named here.
const QStringList SecretNames = {"ProxyPassword"};

// Abbreviations, band names, Roman numerals and name prefixes that keep their own spelling.
const QStringList CapitalizationWords = {
    "AC/DC", "ABBA", "BBC", "CD", "DJ", "DVD", "ELO", "EP", "INXS", "KISS",
    "LP", "MC", "MGMT", "MTV", "NWA", "OMD", "R.E.M.", "REO", "TLC", "TV",
    "UB40", "UFO", "UK", "USA", "XTC", "ZZ", "LMFAO", "BTS", "NSYNC", "OK",
    "II", "III", "IV", "VIII", "feat", "vs", "Mc", "Mac", "O'", "D'"};

// GetBoolean reads any nonzero integer as true, so "-1" and "0" both read back as written.
QString BooleanText(bool AValue)
{
    return AValue ? "-1" : "0";
}

// The day number the settings use for dates: days since 30 December 1899, rounded.
int DayNumber(const QDateTime& ADateTime)
{
    // Both ends are local times, and the difference in milliseconds is turned into fractional
    // days.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    const double days = double(epoch.msecsTo(ADateTime)) / (24.0 * 60 * 60 * 1000);
    // Adding 0.5 before truncating rounds halves up: 1 January 1900 at 12:00 is 2.5 days after the
    // epoch, which gives 3.
    return int(days + 0.5);
}

} // namespace

TRegValueItem TRegValueItem::CreateItem(TRegValueType AType, const QString& AValue)
{
    return TRegValueItem{AType, AValue};
}

QString TRegValueItem::ToXML(const QString& AKey) const
{
    return QString("<item name=\"%1\" type=\"%2\">%3</item>")
        .arg(TOSKXMLHelper::PrepareXMLString(AKey))
        .arg(int(ValueType))
        .arg(TOSKXMLHelper::PrepareXMLString(Value));
}

void TACRegistryUnit::TKeyList::Put(const QString& AName, const TRegValueItem& AItem)
{
    // Only a name's first insertion extends Order, so replacing a value keeps its place in the
    // file.
    if (!Items.contains(AName))
        Order.append(AName);
    Items.insert(AName, AItem);
}

const TRegValueItem* TACRegistryUnit::TKeyList::Find(const QString& AName) const
{
    const auto found = Items.constFind(AName);
    // The pointer refers into Items; callers use it before the next Put changes the hash.
    return found == Items.constEnd() ? nullptr : &found.value();
}

TACRegistryUnit::TACRegistryUnit(const QString& AOptionsFilename)
    : FOptionsFilename(AOptionsFilename), FSecrets(std::make_unique<TSecretStore>())
{
    // A new store answers every built-in name before any file is read.
    FillDefaults();
}

TACRegistryUnit::~TACRegistryUnit() = default;

int TACRegistryUnit::CurrentDayNumber()
{
    return DayNumber(QDateTime::currentDateTime());
}

QString TACRegistryUnit::SystemActiveLanguage()
{
    const QSettings system(QSettings::NativeFormat, QSettings::SystemScope, "Oskavel Software", "QAV");
    return system.value("Active Language").toString();
}

bool TACRegistryUnit::IsSecretName(const QString& AName)
{
    return SecretNames.contains(AName);
}

void TACRegistryUnit::AddDefault(const QString& AName, TRegValueType AType, const QString& AValue)
{
    // The current list is later overwritten by LoadSettings and the setters, while the defaults
    // list keeps the built-in value for GetString's fallback.
    FKeyList.Put(AName, TRegValueItem::CreateItem(AType, AValue));
    FDefaultKeyList.Put(AName, TRegValueItem::CreateItem(AType, AValue));
}

void TACRegistryUnit::FillDefaults()
{
    const QString allFormats = "*.MP3;*.MP2;*.MPC;*.MP+;*.OGG;*.WMA;*.flac;*.fla;*.ape;*.m4a;*.m4p;*.mp4;*.m4b;"
                               "*.wav;*.wave;*.wv;*.wvc;*.aac;*.opus";
    const struct
    {
        const char* Name;
        TRegValueType Type;
        QString Value;
    } defaults[] = {
        {"SaveToFolder", rtString, TOSKClassHelper::MyMusicPath()},
        {"ActiveEncoderType", rtInteger, "3"},
        {"OutputToSameFolder", rtBoolean, BooleanText(false)},
        {"PostAnalyse", rtBoolean, BooleanText(false)},
        {"AddFolderFormats", rtString, allFormats},
        {"ConflictingFilename", rtInteger, "1"},
        {"DeleteSourceFiles", rtBoolean, BooleanText(false)},
        {"PerformConversionPreChecks", rtBoolean, BooleanText(false)},
        {"PrecheckOption", rtInteger, "0"},
        {"AutoCheckForUpdates", rtBoolean, BooleanText(true)},
        {"UpdateCheckInterval", rtInteger, "30"},
        {"NextUpdateCheck", rtInteger, QString::number(CurrentDayNumber() + 30)},
        {"ProxyAddress", rtString, ""},
        {"ProxyUser", rtString, ""},
        {"ProxyPassword", rtString, ""},
        {"ProxyPort", rtInteger, "80"},
        {"ActiveLanguage", rtString, SystemActiveLanguage()},
        {"AAC_VBRQuality", rtInteger, "3"},
        {"MP3_EncodeInCBR", rtBoolean, BooleanText(true)},
        {"MP3_CBRPreset", rtInteger, "5"},
        {"MP3_VBRPreset", rtInteger, "4"},
        {"MP3_UseMP3Gain", rtBoolean, BooleanText(false)},
        {"MP3_UseTrackGain", rtBoolean, BooleanText(true)},
        {"MPC_Quality", rtInteger, "2"},
        {"OGG_Quality", rtInteger, "4"},
        {"OGG_UseVorbisGain", rtBoolean, BooleanText(false)},
        {"OGG_UseTrackGain", rtBoolean, BooleanText(true)},
        {"WMA_Frequency", rtInteger, "44100"},
        {"WMA_Channels", rtInteger, "2"},
        {"WMA_EncodeInCBR", rtBoolean, BooleanText(true)},
        {"WMA_CBRBitrate", rtInteger, "128"},
        {"WMA_VBRBitrate", rtInteger, "100"},
        {"WAVPACK_Quality", rtInteger, "1"},
        {"WAVPACK_UseVolumeGain", rtBoolean, BooleanText(false)},
        {"WAVPACK_UseTrackGain", rtBoolean, BooleanText(true)},
        {"MP4_VBRQuality", rtInteger, "3"},
        {"M4A_VBRQuality", rtInteger, "3"},
        {"FLAC_Compression", rtInteger, "4"},
        {"FLAC_UseFLACGain", rtBoolean, BooleanText(false)},
        {"OPUS_Bitrate", rtInteger, "128"},
        {"OPUS_RateMode", rtInteger, "0"},
        {"OPUS_Complexity", rtInteger, "10"},
        {"OPUS_UseLoudGain", rtBoolean, BooleanText(false)},
        {"OPUS_UseTrackGain", rtBoolean, BooleanText(true)},
        {"InsertSilenceSeconds", rtInteger, "0"},
        {"GenerateCueFile", rtBoolean, BooleanText(true)},
        {"WarnMixedFileModes", rtBoolean, BooleanText(true)},
        {"CapitalizeWords", rtBoolean, BooleanText(true)},
        {"AS_CapitalizeWords", rtBoolean, BooleanText(true)},
        {"AS_ShowWaveForm", rtBoolean, BooleanText(true)},
        {"AS_Volume", rtInteger, "127"},
        {"AS_CharCapitalization", rtString, "-) ./:([]\""},
        {"AS_WordCapitalization", rtString, CapitalizationWords.join('|') + '|'},
    };
    for (const auto& entry : defaults)
        AddDefault(entry.Name, entry.Type, entry.Value);
}

QString TACRegistryUnit::GetString(const QString& AName) const
{
    if (const TRegValueItem* item = FKeyList.Find(AName))
        return item->Value;
    // Reached only for names missing from the current list; an unknown name gives an empty string.
    if (const TRegValueItem* item = FDefaultKeyList.Find(AName))
        return item->Value;
    return QString();
}

int TACRegistryUnit::GetInteger(const QString& AName, int ADefault) const
{
    // Unlike GetString, this does not consult the defaults: a missing name or text that is not an
    // integer gives ADefault, and trimming lets " 5 " read as 5.
    const TRegValueItem* item = FKeyList.Find(AName);
    if (!item)
        return ADefault;
    bool ok = false;
    const int value = item->Value.trimmed().toInt(&ok);
    return ok ? value : ADefault;
}

bool TACRegistryUnit::GetBoolean(const QString& AName) const
{
    const TRegValueItem* item = FKeyList.Find(AName);
    if (!item)
        return false;
    const QString text = item->Value.trimmed();
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    // "-1" and "1" are true and "0" is false; non-numeric text is true only for "True" in any
    // case, so "yes" reads as false.
    if (ok)
        return number != 0;
    return text.compare("True", Qt::CaseInsensitive) == 0;
}

void TACRegistryUnit::SetValue(const QString& AName, TRegValueType ANewType, const QString& AValue)
{
    const TRegValueItem* existing = FKeyList.Find(AName);
    // Calling SetInteger on a name stored as rtString keeps rtString and only changes the text.
    FKeyList.Put(AName, TRegValueItem::CreateItem(existing ? existing->ValueType : ANewType, AValue));
}

void TACRegistryUnit::SetString(const QString& AName, const QString& AValue)
{
    SetValue(AName, rtString, AValue);
}

void TACRegistryUnit::SetInteger(const QString& AName, int AValue)
{
    SetValue(AName, rtInteger, QString::number(AValue));
}

void TACRegistryUnit::SetBoolean(const QString& AName, bool AValue)
{
    SetValue(AName, rtBoolean, BooleanText(AValue));
}

bool TACRegistryUnit::PropertyExists(const QString& AName) const
{
    return FKeyList.Find(AName) != nullptr;
}

TRegValueType TACRegistryUnit::ValueType(const QString& AName) const
{
    const TRegValueItem* item = FKeyList.Find(AName);
    return item ? item->ValueType : rtUndefined;
}

QStringList TACRegistryUnit::Names() const
{
    // Defaults come first, then names first seen in the file or through setters.
    return FKeyList.Order;
}

void TACRegistryUnit::LoadSettings()
{
    QFile file(FOptionsFilename);
    // A missing file, one that cannot be opened, or XML that does not parse leaves the values as
    // they are; secrets are read in every case.
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        QDomDocument document;
        if (document.setContent(&file)) {
            for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
                 element = element.nextSiblingElement()) {
                const QString name = element.attribute("name");
                bool ok = false;
                int type = element.attribute("type").toInt(&ok);
                // A type that is not a number or lies outside 0 to 3 becomes rtUndefined; it only
                // takes effect for names not already present.
                if (!ok || type < rtUndefined || type > rtBoolean)
                    type = rtUndefined;
                SetValue(name, TRegValueType(type), element.text());
            }
        }
    }
    // Secrets are read after the file so that a keyring value replaces the blank the file holds.
    LoadSecrets();
}

void TACRegistryUnit::LoadSecrets()
{
    for (const QString& name : SecretNames) {
        const std::optional<QString> secret = FSecrets->Read(name);
        // Set on every read, so the result of the last secret name read decides the flag.
        FSecretsKeptInKeyring = FSecrets->LastResult() != TSecretStore::TResult::Unavailable;
        // A secret still written in an older file stays in force until it is saved to the keyring.
        if (secret && !secret->isEmpty())
            SetString(name, *secret);
        // Records what the store held, empty when absent, so SaveSecrets can skip values that have
        // not changed.
        FStoredSecrets.insert(name, secret.value_or(QString()));
    }
}

void TACRegistryUnit::SaveSecrets() const
{
    for (const QString& name : SecretNames) {
        const QString value = GetString(name);
        // Unchanged values cause no call to the store.
        if (value == FStoredSecrets.value(name))
            continue;
        // An empty value deletes the store's entry instead of writing an empty secret.
        const auto result = value.isEmpty() ? FSecrets->Remove(name) : FSecrets->Write(name, value);
        FSecretsKeptInKeyring = result != TSecretStore::TResult::Unavailable;
        if (result == TSecretStore::TResult::Unavailable && !value.isEmpty() && !FToldSecretsSessionOnly) {
            WriteLog(QString("No desktop keyring answered: the setting %1 is kept for this session only.").arg(name),
                     elWarning);
            // The warning is written at most once per store object; the stored copy is not updated
            // here, so the next save tries the keyring again.
            FToldSecretsSessionOnly = true;
        } else if (result != TSecretStore::TResult::Unavailable) {
            FStoredSecrets.insert(name, value);
        }
    }
}

QByteArray TACRegistryUnit::SettingsText() const
{
    // CRLF line ends, a processing instruction, then one item line per name under the root element
    // items.
    const QString lineEnd = "\r\n";
    QString text = TOSKXMLHelper::GetXMLProcessingInstruction() + lineEnd + "<items>" + lineEnd;
    for (const QString& name : FKeyList.Order) {
        TRegValueItem item = FKeyList.Items.value(name);
        // Only the copy is blanked; the value in memory stays in force for this session.
        if (IsSecretName(name))
            item.Value.clear();
        text += item.ToXML(name) + lineEnd;
    }
    text += "</items>" + lineEnd;
    return text.toLatin1();
}

void TACRegistryUnit::SaveSettings() const
{
    // Secrets are written first, so they are saved even when writing the file then throws.
    SaveSecrets();
    // Creates the folder of the options file when it is missing.
    QDir().mkpath(QFileInfo(FOptionsFilename).absolutePath());
    QSaveFile file(FOptionsFilename);
    // QSaveFile writes to a temporary file and renames it only on commit, so a failure leaves the
    // old file whole; the exception names the file and gives Qt's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(SettingsText()) < 0 || !file.commit())
        throw std::runtime_error(QString("Cannot write %1: %2").arg(FOptionsFilename, file.errorString()).toStdString());
}
