#include "sequence/XmlNodeTree.h"

#include "sequence/SequenceFileLimits.h"
#include "text/CodePoints.h"

#include <QXmlStreamReader>

namespace vornik::sequence {

namespace {

XmlParseError errorAt(const QXmlStreamReader& reader, XmlParseError::Kind kind)
{
    return {kind, reader.errorString(), reader.lineNumber(), reader.columnNumber()};
}

// The first character of `text` that XML does not allow (a C0 control other
// than tab, line feed and carriage return, a lone surrogate, U+FFFE, U+FFFF),
// or none. The parser checks the characters of UTF-8 and UTF-16 documents,
// but text decoded from another declared encoding (UTF-7 can spell any
// UTF-16 code unit) reaches it unchecked.
std::optional<char16_t> firstNonXmlCharacter(QStringView text)
{
    std::optional<char16_t> found;
    vornik::text::walkCharacters(text, [&](qsizetype at, qsizetype length) {
        if (length == 2)
            return true;
        const char16_t c = text.at(at).unicode();
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || QChar::isSurrogate(c) ||
            c == 0xFFFE || c == 0xFFFF) {
            found = c;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace

XmlTreeResult parseXmlTree(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    // Names are taken as written, prefixes included, as the file has them.
    reader.setNamespaceProcessing(false);

    XmlNode document;
    // The open elements, innermost last. Only the innermost one gets new
    // children, so the pointers to its ancestors stay valid.
    std::vector<XmlNode*> open{&document};

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return {std::nullopt, errorAt(reader, XmlParseError::Kind::HasDocumentType)};
        case QXmlStreamReader::StartElement: {
            if (open.size() > std::size_t(maximumElementDepth))
                return {std::nullopt, errorAt(reader, XmlParseError::Kind::NestedTooDeeply)};
            XmlNode element;
            element.kind = XmlNode::Kind::Element;
            element.name = reader.qualifiedName().toString();
            open.back()->children.push_back(std::move(element));
            open.push_back(&open.back()->children.back());
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters: {
            if (reader.isWhitespace())
                break;
            if (const std::optional<char16_t> bad = firstNonXmlCharacter(reader.text())) {
                XmlParseError error = errorAt(reader, XmlParseError::Kind::NotWellFormed);
                const QString code =
                    QString::number(unsigned(*bad), 16).toUpper().rightJustified(4, u'0');
                error.message =
                    QStringLiteral("The text holds U+%1, a character XML does not allow.")
                        .arg(code);
                return {std::nullopt, error};
            }
            std::vector<XmlNode>& siblings = open.back()->children;
            if (!siblings.empty() && siblings.back().isText()) {
                siblings.back().text += reader.text();
            } else {
                XmlNode text;
                text.kind = XmlNode::Kind::Text;
                text.text = reader.text().toString();
                siblings.push_back(std::move(text));
            }
            break;
        }
        default: // the declaration, comments, processing instructions
            break;
        }
    }
    if (reader.hasError())
        return {std::nullopt, errorAt(reader, XmlParseError::Kind::NotWellFormed)};
    return {std::move(document), std::nullopt};
}

const XmlNode* diveIntoTree(const XmlNode& node, QStringView name)
{
    for (const XmlNode& child : node.children) {
        if (child.isElement() && child.name == name)
            return &child;
    }
    return nullptr;
}

void ElementDictionary::insertLeaf(const QString& name, const QString& text)
{
    m_entries.insert(name, Entry{text, nullptr});
}

void ElementDictionary::insertBranch(const QString& name, ElementDictionary branch)
{
    m_entries.insert(
        name, Entry{std::nullopt, std::make_shared<const ElementDictionary>(std::move(branch))});
}

std::optional<QString> ElementDictionary::text(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.cend())
        return std::nullopt;
    return found->text;
}

const ElementDictionary* ElementDictionary::branch(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.cend())
        return nullptr;
    return found->branch.get();
}

ElementDictionary buildDictFromTree(const XmlNode& node)
{
    ElementDictionary dictionary;
    for (const XmlNode& child : node.children) {
        if (!child.isElement())
            continue;
        if (child.children.size() == 1 && child.children.front().isText())
            dictionary.insertLeaf(child.name, child.children.front().text);
        else
            dictionary.insertBranch(child.name, buildDictFromTree(child));
    }
    return dictionary;
}

} // namespace vornik::sequence
