#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

// One element of a parsed document: its name, its own character data, its attributes and its
// child elements in document order.
class TxmlNode
{
public:
    TxmlNode(const QString& AName, TxmlNode* AParent) : FName(AName), FParent(AParent) {}

    QString Name() const { return FName; }
    QString Value() const { return FValue; }
    TxmlNode* Parent() const { return FParent; }
    int Count() const { return int(FNodes.size()); }
    // Child by 1-based index; nullptr when out of range.
    TxmlNode* Node(int AIndex) const;
    // First child of that name, compared without regard to case; nullptr when none.
    TxmlNode* ChildByName(const QString& AName) const;
    // Attribute by name (case-insensitive); empty when absent.
    QString Attribute(const QString& AName) const;

    TxmlNode* AddChild(const QString& AName);
    void AppendValue(const QString& AText) { FValue += AText; }
    void AddAttribute(const QString& AName, const QString& AValue) { FAttr.append({AName, AValue}); }

private:
    QString FName;
    QString FValue;
    QList<QPair<QString, QString>> FAttr;
    std::vector<std::unique_ptr<TxmlNode>> FNodes;
    TxmlNode* FParent;
};

// Turns an XML text into a node tree by reading it as a stream of element events.
class TxmlParserMS
{
public:
    // The root node, or nullptr when the text is not well-formed (ErrorMessage tells why).
    std::unique_ptr<TxmlNode> Parse(const QString& AXMLText);
    QString ErrorMessage() const { return FErrorMessage; }

private:
    QString FErrorMessage;
};
