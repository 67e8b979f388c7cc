#include "cipher/BatchOutputLine.h"

#include "tools/crypt/LineProtocol.h"

#include <QList>

namespace vornik::cipher {

namespace {

std::optional<BatchOutputLine> twoNumbers(BatchOutputLine::Kind kind, QByteArrayView rest,
                                          bool nameFollows)
{
    const QList<QByteArrayView> parts = BatchOutputLine::fields(rest, nameFollows ? 2 : 1);
    if (parts.size() != (nameFollows ? 3 : 2))
        return std::nullopt;
    const auto first = BatchOutputLine::decimal(parts.at(0));
    const auto second = BatchOutputLine::decimal(parts.at(1));
    if (!first || !second)
        return std::nullopt;
    return BatchOutputLine{kind, *first, *second, {}, {}};
}

bool is(QByteArrayView keyword, std::string_view expected)
{
    return keyword == QByteArrayView(expected.data(), qsizetype(expected.size()));
}

} // namespace

std::optional<qint64> BatchOutputLine::decimal(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

QList<QByteArrayView> BatchOutputLine::fields(QByteArrayView line, int count)
{
    QList<QByteArrayView> parts;
    while (count-- > 0) {
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            break;
        parts << line.first(space);
        line = line.sliced(space + 1);
    }
    parts << line;
    return parts;
}

std::optional<QByteArray> BatchOutputLine::name(QByteArrayView escaped)
{
    const auto bytes =
        crypt::protocol::unescapeName(std::string_view(escaped.data(), size_t(escaped.size())));
    if (!bytes || bytes->empty())
        return std::nullopt;
    return QByteArray(bytes->data(), qsizetype(bytes->size()));
}

std::optional<BatchOutputLine> BatchOutputLine::parse(QByteArrayView line)
{
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return std::nullopt;
    const QByteArrayView keyword = line.first(space);
    const QByteArrayView rest = line.sliced(space + 1);

    if (is(keyword, crypt::protocol::kBatchLine))
        return twoNumbers(Kind::Batch, rest, false);
    if (is(keyword, crypt::protocol::kProgressLine)) {
        auto progress = twoNumbers(Kind::Progress, rest, false);
        if (progress && progress->first > progress->second)
            return std::nullopt;
        return progress;
    }
    if (is(keyword, crypt::protocol::kFileLine)) {
        auto started = twoNumbers(Kind::Started, rest, true);
        if (started && started->first == 0)
            return std::nullopt;
        return started;
    }
    if (is(keyword, crypt::protocol::kOkLine)) {
        // Names are escaped: no space within them.
        const QList<QByteArrayView> parts = fields(rest, 2);
        const auto place = parts.size() == 3 ? decimal(parts.at(0)) : std::nullopt;
        const auto written = parts.size() == 3 ? name(parts.at(2)) : std::nullopt;
        if (!place || *place == 0 || !written)
            return std::nullopt;
        return BatchOutputLine{Kind::Done, *place, 0, {}, *written};
    }
    if (is(keyword, crypt::protocol::kUntriedLine)) {
        const QList<QByteArrayView> parts = fields(rest, 2);
        const auto place = parts.size() == 3 ? decimal(parts.at(0)) : std::nullopt;
        const auto failed = parts.size() == 3 ? decimal(parts.at(2)) : std::nullopt;
        if (!place || *place == 0 || !failed || *failed == 0)
            return std::nullopt;
        return BatchOutputLine{Kind::Untried, *place, *failed, {}, {}};
    }
    if (is(keyword, crypt::protocol::kFailedLine)) {
        // The reason may be missing; the name never is.
        const QList<QByteArrayView> parts = fields(rest, 3);
        if (parts.size() < 3)
            return std::nullopt;
        const auto place = decimal(parts.at(0));
        const auto code = decimal(parts.at(1));
        if (!place || *place == 0 || !code)
            return std::nullopt;
        return BatchOutputLine{Kind::Failed,
                               *place,
                               *code,
                               parts.size() == 4 ? QString::fromUtf8(unescape(parts.at(3)))
                                                 : QString(),
                               {}};
    }
    return std::nullopt;
}

QByteArray BatchOutputLine::unescape(QByteArrayView escaped)
{
    const std::string bytes = crypt::protocol::unescapeText(
        std::string_view(escaped.data(), static_cast<std::size_t>(escaped.size())));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace vornik::cipher
