#include "sequence/XmlNodeTree.h"

#include "sequence/SequenceFileLimits.h"
#include "text/CodePoints.h"

#include <QStringDecoder>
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

// Qt's reader refuses ill-formed UTF-8 and reads UTF-16 and Latin-1 with
// its own decoders, but decodes a document in any other declared encoding
// (UTF-7, say) with U+FFFD for what is ill-formed, without a word. Such a
// document is refused as one in bad UTF-8 is, the error placed where the
// decoder first failed.
std::optional<XmlParseError> checkDeclaredEncoding(const QByteArray& bytes, const QString& encoding)
{
    const QByteArray name = encoding.toLatin1();
    if (QStringConverter::encodingForName(name.constData()))
        return std::nullopt;
    QStringDecoder whole(name.constData(), QStringDecoder::Flag::Stateless);
    if (!whole.isValid()) // the reader refuses the document itself
        return std::nullopt;
    // The decoder is lazy: only making the text shows whether it failed.
    const QString decoded = whole(bytes);
    if (!whole.hasError())
        return std::nullopt;

    QStringDecoder stepwise(name.constData());
    QString before;
    for (qsizetype i = 0; i < bytes.size() && !stepwise.hasError(); ++i)
        before += stepwise(QByteArrayView(bytes).sliced(i, 1));
    const qsizetype lastLineFeed = before.lastIndexOf(u'\n');
    XmlParseError error;
    error.kind = XmlParseError::Kind::NotWellFormed;
    error.message = QStringLiteral("Encountered incorrectly encoded content (%1).").arg(encoding);
    error.line = before.count(u'\n') + 1;
    error.column = before.size() - lastLineFeed - 1;
    return error;
}

} // namespace

XmlTreeResult parseXmlTree(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    // Names are taken as written, prefixes included, as the file has them.
    reader.setNamespaceProcessing(false);

    XmlNode document;
    QString declaredEncoding;
    // The open elements, innermost last. Only the innermost one gets new
    // children, so the pointers to its ancestors stay valid.
    std::vector<XmlNode*> open{&document};

    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            declaredEncoding = reader.documentEncoding().toString();
            break;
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
            if (reader.isWhitespace()) {
                XmlNode* parent = open.back();
                if (parent->isElement() && parent->children.empty())
                    parent->whiteSpace += reader.text();
                break;
            }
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
    if (!declaredEncoding.isEmpty()) {
        if (std::optional<XmlParseError> error = checkDeclaredEncoding(bytes, declaredEncoding))
            return {std::nullopt, std::move(*error)};
    }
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
    m_entries.insert(name, Entry{text, nullptr, std::nullopt});
}

void ElementDictionary::insertBranch(const QString& name, ElementDictionary branch)
{
    m_entries.insert(name, Entry{std::nullopt,
                                 std::make_shared<const ElementDictionary>(std::move(branch)),
                                 std::nullopt});
}

void ElementDictionary::insertChildless(const QString& name, const QString& whiteSpace)
{
    m_entries.insert(name,
                     Entry{std::nullopt, std::make_shared<const ElementDictionary>(), whiteSpace});
}

std::optional<QString> ElementDictionary::text(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.cend())
        return std::nullopt;
    return found->text;
}

std::optional<QString> ElementDictionary::textOrBlank(const QString& name) const
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.cend())
        return std::nullopt;
    return found->text ? found->text : found->blank;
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
        else if (child.children.empty())
            dictionary.insertChildless(child.name, child.whiteSpace);
        else
            dictionary.insertBranch(child.name, buildDictFromTree(child));
    }
    return dictionary;
}

} // namespace vornik::sequence
