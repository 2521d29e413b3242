/*
 * Reads a language file with TxmlParserMS into plain structs: metadata texts, window entries with
 * their components, and numbered string categories. LoadFromFile decodes the file as UTF-8 and
 * hands it to LoadFromText, which clears everything but the file name, parses the text and fills
 * each part from the root's named child. The helpers treat a null node as empty, so a missing
 * section gives an empty collection. FindForm, FindCategory and TRTStringCategory::Find search
 * linearly and return pointers into the vectors, which the next load invalidates.
 */
#include "util/RTTranslationManagerUnit.h"

#include "util/xmlParserMSUnit.h"

#include <QFile>

namespace {

// Children of a node in document order (none for a missing node).
std::vector<const TxmlNode*> Children(const TxmlNode* ANode)
{
    std::vector<const TxmlNode*> children;
    if (ANode) {
        // Node() is called with indexes 1 through Count().
        for (int index = 1; index <= ANode->Count(); ++index)
            children.push_back(ANode->Node(index));
    }
    return children;
}

QString ChildValue(const TxmlNode* ANode, const QString& AName)
{
    const TxmlNode* child = ANode ? ANode->ChildByName(AName) : nullptr;
    // A missing node or a missing child gives an empty text.
    return child ? child->Value() : QString();
}

QStringList ChildValues(const TxmlNode* ANode)
{
    QStringList values;
    for (const TxmlNode* child : Children(ANode))
        values << child->Value();
    return values;
}

TRTComponent ReadComponent(const TxmlNode* ANode)
{
    TRTComponent component;
    component.Name = ANode->Attribute("name");
    // Only "true", in any case, sets the flag; a missing or different value gives false.
    component.HasAction = ANode->Attribute("action").compare("true", Qt::CaseInsensitive) == 0;
    for (const TxmlNode* attribute : Children(ANode->ChildByName("attributes"))) {
        // "items" and "columns" are lists whose child values fill Strings and Columns, and a
        // repeated one replaces the earlier list; every other attribute becomes a name/value pair
        // in document order.
        if (attribute->Name().compare("items", Qt::CaseInsensitive) == 0)
            component.Strings = ChildValues(attribute);
        else if (attribute->Name().compare("columns", Qt::CaseInsensitive) == 0)
            component.Columns = ChildValues(attribute);
        else
            component.Collection.push_back({attribute->Name(), attribute->Value()});
    }
    return component;
}

} // namespace

const TRTStringProperty* TRTStringCategory::Find(qint32 AIndex) const
{
    for (const TRTStringProperty& property : Strings) {
        if (property.Index == AIndex)
            return &property;
    }
    return nullptr;
}

void TRTTranslationManager::Clear()
{
    FStringsCollection.clear();
    FFormCollection.clear();
    FName.clear();
    FAuthor.clear();
    FLanguage.clear();
    FModified.clear();
    FErrorMessage.clear();
}

bool TRTTranslationManager::LoadFromFile(const QString& AFilename)
{
    Clear();
    // The name is set after Clear so that it is kept even when the file cannot be opened; the
    // error text then comes from QFile.
    FFilename = AFilename;
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly)) {
        FErrorMessage = file.errorString();
        return false;
    }
    // The bytes are decoded as UTF-8 whatever encoding the file declares.
    return LoadFromText(QString::fromUtf8(file.readAll()));
}

bool TRTTranslationManager::LoadFromText(const QString& AXMLText)
{
    // Clear() empties FFilename, so it is saved and restored; called directly, this keeps the name
    // of the previous file.
    const QString filename = FFilename;
    Clear();
    FFilename = filename;
    TxmlParserMS parser;
    // A null root means the text could not be parsed, and the parser's message is kept. The tree
    // is freed on return, after every value has been copied out.
    const std::unique_ptr<TxmlNode> root = parser.Parse(AXMLText);
    if (!root) {
        FErrorMessage = parser.ErrorMessage();
        return false;
    }
    ReadMetadata(root->ChildByName("metadata"));
    ReadForms(root->ChildByName("forms"));
    ReadCategories(root->ChildByName("categories"));
    return true;
}

void TRTTranslationManager::ReadMetadata(const TxmlNode* AMetadata)
{
    FName = ChildValue(AMetadata, "name");
    FAuthor = ChildValue(AMetadata, "author");
    FLanguage = ChildValue(AMetadata, "language");
    FModified = ChildValue(AMetadata, "modified");
}

void TRTTranslationManager::ReadForms(const TxmlNode* AForms)
{
    for (const TxmlNode* node : Children(AForms)) {
        TRTForm form;
        form.Name = node->Attribute("name");
        form.Caption = node->Attribute("caption");
        form.Hint = node->Attribute("hint");
        for (const TxmlNode* component : Children(node->ChildByName("objects")))
            form.Components.push_back(ReadComponent(component));
        FFormCollection.push_back(std::move(form));
    }
}

void TRTTranslationManager::ReadCategories(const TxmlNode* ACategories)
{
    for (const TxmlNode* node : Children(ACategories)) {
        TRTStringCategory category;
        category.Name = node->Attribute("name");
        for (const TxmlNode* string : Children(node)) {
            bool ok = false;
            // The index is trimmed first, so " 12 " gives 12; a missing or non-numeric index gives
            // -1, which Find(-1) would match.
            const int index = string->Attribute("index").trimmed().toInt(&ok);
            category.Strings.push_back({ok ? index : -1, string->Value()});
        }
        FStringsCollection.push_back(std::move(category));
    }
}

const TRTForm* TRTTranslationManager::FindForm(const QString& AName) const
{
    for (const TRTForm& form : FFormCollection) {
        if (form.Name == AName)
            return &form;
    }
    return nullptr;
}

const TRTStringCategory* TRTTranslationManager::FindCategory(const QString& AName) const
{
    for (const TRTStringCategory& category : FStringsCollection) {
        if (category.Name == AName)
            return &category;
    }
    return nullptr;
}
