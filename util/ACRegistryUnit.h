#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class TSecretStore;

// Type codes of stored values, as written in Options.dat.
enum TRegValueType { rtUndefined = 0, rtString = 1, rtInteger = 2, rtBoolean = 3 };

// One setting: every value is kept as text (integers in decimal, Booleans as -1 or 0).
struct TRegValueItem
{
    TRegValueType ValueType = rtUndefined;
    QString Value;

    static TRegValueItem CreateItem(TRegValueType AType, const QString& AValue);
    // The line of Options.dat for this item under the name AKey (without the line end).
    QString ToXML(const QString& AKey) const;
};

// The settings store: named, typed values with built-in defaults, read from and written to
// Options.dat. Names are case-sensitive. Names that hold secrets (ProxyPassword) are kept in the
// desktop keyring and written to the file empty.
class TACRegistryUnit
{
public:
    // AOptionsFilename is the file LoadSettings and SaveSettings use.
    explicit TACRegistryUnit(const QString& AOptionsFilename);
    ~TACRegistryUnit();

    QString GetString(const QString& AName) const;
    int GetInteger(const QString& AName, int ADefault) const;
    bool GetBoolean(const QString& AName) const;
    void SetString(const QString& AName, const QString& AValue);
    void SetInteger(const QString& AName, int AValue);
    void SetBoolean(const QString& AName, bool AValue);
    bool PropertyExists(const QString& AName) const;
    // The type code of a current value, rtUndefined when the name is absent.
    TRegValueType ValueType(const QString& AName) const;
    // The current names in the order they are written.
    QStringList Names() const;

    // A missing or unreadable file leaves the current values; names not known are kept.
    void LoadSettings();
    // Replaces the file as a whole (written to a temporary name, then renamed); throws
    // std::runtime_error when it cannot be written.
    void SaveSettings() const;
    // The text SaveSettings writes.
    QByteArray SettingsText() const;

    QString OptionsFilename() const { return FOptionsFilename; }
    // Names whose values never go into the file.
    static bool IsSecretName(const QString& AName);
    // False when the desktop keyring did not answer the last time secrets were read or written:
    // secrets then last for this session only.
    bool SecretsKeptInKeyring() const { return FSecretsKeptInKeyring; }
    // The system-wide default of the display language ("" when not set).
    static QString SystemActiveLanguage();
    // Today as the day number date settings use (days since 30 December 1899, rounded).
    static int CurrentDayNumber();

private:
    // Values in insertion order, so the file keeps a stable order between runs.
    struct TKeyList
    {
        QStringList Order;
        QHash<QString, TRegValueItem> Items;
        void Put(const QString& AName, const TRegValueItem& AItem);
        const TRegValueItem* Find(const QString& AName) const;
    };

    void AddDefault(const QString& AName, TRegValueType AType, const QString& AValue);
    void FillDefaults();
    void SetValue(const QString& AName, TRegValueType ANewType, const QString& AValue);
    void LoadSecrets();
    void SaveSecrets() const;

    QString FOptionsFilename;
    TKeyList FKeyList;
    TKeyList FDefaultKeyList;
    std::unique_ptr<TSecretStore> FSecrets;
    // What the keyring holds for each secret name, so only changes are written back.
    mutable QHash<QString, QString> FStoredSecrets;
    mutable bool FToldSecretsSessionOnly = false;
    mutable bool FSecretsKeptInKeyring = true;
};
