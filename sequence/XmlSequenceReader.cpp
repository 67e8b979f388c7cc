#include "sequence/XmlSequenceReader.h"

#include "sequence/IntegerValue.h"
#include "sequence/SequenceDocuments.h"
#include "sequence/SequenceFileLimits.h"
#include "sequence/XmlNodeTree.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik::sequence {

namespace {

SequenceReadResult failed(SequenceFileFailure::Kind kind, const QString& detail = {},
                          qint64 line = 0, qint64 column = 0)
{
    SequenceFileFailure failure;
    failure.kind = kind;
    failure.detail = detail;
    failure.line = line;
    failure.column = column;
    return {std::nullopt, failure};
}

SequenceFileFailure::Kind failureKindOf(XmlParseError::Kind kind)
{
    switch (kind) {
    case XmlParseError::Kind::HasDocumentType:
        return SequenceFileFailure::Kind::HasDocumentType;
    case XmlParseError::Kind::NestedTooDeeply:
        return SequenceFileFailure::Kind::NestedTooDeeply;
    case XmlParseError::Kind::NotWellFormed:
        break;
    }
    return SequenceFileFailure::Kind::NotWellFormed;
}

QString firstElementName(const XmlNode& document)
{
    for (const XmlNode& child : document.children) {
        if (child.isElement())
            return child.name;
    }
    return {};
}

} // namespace

SequenceReadResult readXmlSequence(const QByteArray& bytes)
{
    using Kind = SequenceFileFailure::Kind;

    if (bytes.size() > maximumSequenceFileSize)
        return failed(Kind::TooLarge);

    const XmlTreeResult tree = parseXmlTree(bytes);
    if (!tree.document) {
        const XmlParseError& error = *tree.error;
        return failed(failureKindOf(error.kind), error.message, error.line, error.column);
    }

    const XmlNode* root = diveIntoTree(*tree.document, u"Vornik");
    if (!root)
        return failed(Kind::NotASequenceFile, firstElementName(*tree.document));

    const ElementDictionary rootDictionary = buildDictFromTree(*root);

    LoadedSequence loaded;
    const QString startingNumberName = QStringLiteral("StartingNumber");
    if (rootDictionary.contains(startingNumberName)) {
        // An empty or blank starting number is that text, which counts as 0.
        const std::optional<QString> text = rootDictionary.textOrBlank(startingNumberName);
        if (!text)
            return failed(Kind::StartingNumberNotText);
        loaded.startingNumber = integerValueOf(*text);
    }

    const QString sequenceName = QStringLiteral("NumericalMathematicalSequence");
    const ElementDictionary noItems;
    const ElementDictionary* items = &noItems;
    if (rootDictionary.contains(sequenceName)) {
        items = rootDictionary.branch(sequenceName);
        if (!items)
            return failed(Kind::SequenceNotAList);
    }

    const QString operationName = operationKey.toString();
    const QString valueName = valueKey.toString();
    for (qsizetype i = 0; i < items->size(); ++i) {
        const QString name = itemElementName(i);
        if (!items->contains(name))
            return failed(Kind::MissingItem, name);
        // An item that is a lone text has neither of its two texts.
        const ElementDictionary* item = items->branch(name);
        const std::optional<QString> operation = item ? item->text(operationName) : std::nullopt;
        if (!operation)
            return failed(Kind::ItemWithoutOperation, name);
        // So is an empty or blank value; an operation must be named.
        const std::optional<QString> value = item->textOrBlank(valueName);
        if (!value)
            return failed(Kind::ItemWithoutValue, name);
        loaded.list.append({*operation, *value});
    }
    return {std::move(loaded), std::nullopt};
}

SequenceReadResult readXmlSequenceFile(const QString& path)
{
    using Kind = SequenceFileFailure::Kind;
    const auto withPath = [&path](SequenceReadResult result) {
        if (result.failure)
            result.failure->path = path;
        return result;
    };
    const auto systemFailure = [&withPath](int error) {
        return withPath(failed(Kind::Unreadable, QString::fromLocal8Bit(std::strerror(error))));
    };

    // Only a regular file is read. Opening a named pipe would wait for a
    // writer for ever, and a device may never end; both are refused before
    // they are opened, and again on the opened descriptor in case the name
    // was given to another file in between (O_NONBLOCK keeps that open from
    // waiting).
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0)
        return systemFailure(errno);
    if (!S_ISREG(status.st_mode))
        return withPath(failed(Kind::NotARegularFile, fileTypeDescription(status.st_mode)));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return systemFailure(errno);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return withPath(failed(Kind::Unreadable, file.errorString()));
    }
    if (::fstat(fd, &status) != 0)
        return systemFailure(errno);
    if (!S_ISREG(status.st_mode))
        return withPath(failed(Kind::NotARegularFile, fileTypeDescription(status.st_mode)));

    // One byte more than allowed tells an oversized file from one of exactly
    // the largest size, also where the size is not known beforehand.
    const QByteArray bytes = file.read(maximumSequenceFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return withPath(failed(Kind::Unreadable, file.errorString()));
    return withPath(readXmlSequence(bytes));
}

} // namespace vornik::sequence
