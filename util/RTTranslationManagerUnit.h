#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TxmlNode;

// One property of a translated component: the property name the language file uses and its text.
struct TRTProperty
{
    QString Name;
    QString Value;
};

// A named component of a window and the texts the language file gives it.
struct TRTComponent
{
    QString Name;
    bool HasAction = false;
    std::vector<TRTProperty> Collection;
    QStringList Strings;  // item lines
    QStringList Columns;  // column captions
};

// One window entry of a language file.
struct TRTForm
{
    QString Name;
    QString Caption;
    QString Hint;
    std::vector<TRTComponent> Components;
};

using TRTFormCollection = std::vector<TRTForm>;

struct TRTStringProperty
{
    qint32 Index = -1;
    QString Value;
};

// A named category of numbered strings ("MiscStrings", "MPEGA", ...), in document order.
struct TRTStringCategory
{
    QString Name;
    std::vector<TRTStringProperty> Strings;
    // The first string with that index, or nullptr.
    const TRTStringProperty* Find(qint32 AIndex) const;
};

using TRTStringCollection = std::vector<TRTStringCategory>;

// The contents of one language file: metadata, window entries and string categories.
class TRTTranslationManager
{
public:
    // Reads the file as UTF-8; a missing part of the file is treated as empty. Returns false
    // (leaving the manager empty) when the file cannot be read or is not well-formed XML.
    bool LoadFromFile(const QString& AFilename);
    bool LoadFromText(const QString& AXMLText);

    QString Filename() const { return FFilename; }
    QString Name() const { return FName; }
    QString Author() const { return FAuthor; }
    QString Language() const { return FLanguage; }
    QString Modified() const { return FModified; }
    QString ErrorMessage() const { return FErrorMessage; }
    const TRTFormCollection& Forms() const { return FFormCollection; }
    const TRTStringCollection& Strings() const { return FStringsCollection; }

    // Window entry by name (case-sensitive), category by name; nullptr when absent.
    const TRTForm* FindForm(const QString& AName) const;
    const TRTStringCategory* FindCategory(const QString& AName) const;

private:
    void Clear();
    void ReadMetadata(const TxmlNode* AMetadata);
    void ReadForms(const TxmlNode* AForms);
    void ReadCategories(const TxmlNode* ACategories);

    QString FFilename;
    TRTStringCollection FStringsCollection;
    TRTFormCollection FFormCollection;
    QString FName;
    QString FAuthor;
    QString FLanguage;
    QString FModified;
    QString FErrorMessage;
};
