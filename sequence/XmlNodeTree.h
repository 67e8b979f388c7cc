#pragma once

#include <memory>
#include <optional>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace vornik::sequence {

// A parsed XML document as a tree of element and text nodes, in document
// order. Text that is only white space is left out (text from character
// references and CDATA sections is kept), adjacent text is one node, and
// comments and processing instructions are not in the tree. An element
// without children keeps the white space it held, if any, beside the tree.
struct XmlNode
{
    enum class Kind
    {
        Document,
        Element,
        Text
    };

    Kind kind = Kind::Document;
    QString name; // an element's name
    QString text; // a text node's characters
    // An element's white-space-only text before its first child: what an
    // element such as <Value> </Value> holds, though it has no child.
    QString whiteSpace;
    std::vector<XmlNode> children;

    bool isElement() const { return kind == Kind::Element; }
    bool isText() const { return kind == Kind::Text; }
};

struct XmlParseError
{
    enum class Kind
    {
        NotWellFormed,
        HasDocumentType, // a DTD: its entities never reach the tree
        NestedTooDeeply,
    };

    Kind kind = Kind::NotWellFormed;
    QString message; // the parser's own words for NotWellFormed
    qint64 line = 0;
    qint64 column = 0;
};

struct XmlTreeResult
{
    std::optional<XmlNode> document;    // a Document node
    std::optional<XmlParseError> error; // set exactly when document is not
};

// Parses a whole document: the tree, or the first error with its place.
// Elements nested deeper than maximumElementDepth are an error.
XmlTreeResult parseXmlTree(const QByteArray& bytes);

// The first direct child of `node` that is an element named exactly `name`
// (case counts), or none.
const XmlNode* diveIntoTree(const XmlNode& node, QStringView name);

// What a reader makes of an element: its child elements by name, each
// either a text (a child whose one child is a text node: a leaf) or another
// dictionary (every other child: a branch). It has no order; of two children
// with the same name the later one counts. A branch from an element without
// children (empty, or holding only white space) also keeps that white space.
class ElementDictionary
{
public:
    void insertLeaf(const QString& name, const QString& text);
    void insertBranch(const QString& name, ElementDictionary branch);
    // An element without children: an empty branch that holds `whiteSpace`.
    void insertChildless(const QString& name, const QString& whiteSpace);

    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString& name) const { return m_entries.contains(name); }
    QStringList names() const { return m_entries.keys(); }

    // The text of a leaf; none for a branch or a missing name.
    std::optional<QString> text(const QString& name) const;
    // The text of a leaf, or the white space of an element without children
    // ("" for an empty one); none for any other branch or a missing name.
    std::optional<QString> textOrBlank(const QString& name) const;
    // A branch; none for a leaf or a missing name.
    const ElementDictionary* branch(const QString& name) const;

private:
    struct Entry
    {
        std::optional<QString> text;
        std::shared_ptr<const ElementDictionary> branch;
        std::optional<QString> blank; // a childless element's white space
    };
    QHash<QString, Entry> m_entries;
};

// The element dictionary of a node's child elements.
ElementDictionary buildDictFromTree(const XmlNode& node);

} // namespace vornik::sequence
