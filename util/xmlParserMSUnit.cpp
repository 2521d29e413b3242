/*
 * Builds a tree of owning nodes from XML text. The parser keeps a cursor on the open element, adds
 * each start element as its child, appends character data to it and climbs back to the parent at
 * each end element. Nodes own their children, so the returned root owns the whole tree, and the
 * children keep document order. Lookups by name ignore case and return the first match.
 */
#include "util/xmlParserMSUnit.h"

#include <QXmlStreamReader>

TxmlNode* TxmlNode::Node(int AIndex) const
{
    if (AIndex < 1 || AIndex > Count())
        return nullptr;
    return FNodes[AIndex - 1].get();
}

TxmlNode* TxmlNode::ChildByName(const QString& AName) const
{
    for (const auto& node : FNodes) {
        if (node->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return node.get();
    }
    return nullptr;
}

QString TxmlNode::Attribute(const QString& AName) const
{
    for (const auto& [name, value] : FAttr) {
        if (name.compare(AName, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QString();
}

TxmlNode* TxmlNode::AddChild(const QString& AName)
{
    // The returned pointer stays valid after later additions because the vector holds unique_ptrs;
    // growing it moves the pointers, not the nodes.
    FNodes.push_back(std::make_unique<TxmlNode>(AName, this));
    return FNodes.back().get();
}

std::unique_ptr<TxmlNode> TxmlParserMS::Parse(const QString& AXMLText)
{
    FErrorMessage.clear();
    std::unique_ptr<TxmlNode> root;
    TxmlNode* current = nullptr;
    QXmlStreamReader reader(AXMLText);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            current = current ? current->AddChild(reader.name().toString())
                              : (root = std::make_unique<TxmlNode>(reader.name().toString(), nullptr)).get();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                current->AddAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            break;
        case QXmlStreamReader::Characters:
            // Text outside any element has no node to go to and is dropped.
            if (current)
                current->AppendValue(reader.text().toString());
            break;
        case QXmlStreamReader::EndElement:
            if (current)
                current = current->Parent();
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || !root) {
        const QString message = reader.hasError() ? reader.errorString() : QString("The text holds no element.");
        FErrorMessage = QString("Code: %1  Pos: %2  Line: %3  Col: %4\r\nName: %5\r\nMessage: %6")
                            .arg(int(reader.error()))
                            .arg(reader.characterOffset())
                            .arg(reader.lineNumber())
                            .arg(reader.columnNumber())
                            .arg("Fatal error", message);
        // On failure, any partly built tree is destroyed along with root.
        return nullptr;
    }
    return root;
}
