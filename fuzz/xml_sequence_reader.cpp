// The XML sequence-file reader on arbitrary bytes. Properties: it gives
// either a sequence or a failure, never both; a failure has a message; a
// sequence it accepts is written back by the XML writer (every text it read
// can be written) and that document reads back to the same starting number
// and entries.

#include "FuzzSupport.h"
#include "sequence/SequenceDocuments.h"
#include "sequence/XmlSequenceReader.h"

#include <QByteArray>
#include <string>

using namespace vornik;
using namespace vornik::sequence;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepareHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const SequenceReadResult read = readXmlSequence(bytes);
    FUZZ_REQUIRE(read.sequence.has_value() != read.failure.has_value(), "sequence or failure");
    if (read.failure) {
        FUZZ_REQUIRE(!read.failure->message().isEmpty(), "a failure has a message");
        return 0;
    }

    const LoadedSequence& loaded = *read.sequence;
    const SequenceDocument written =
        xmlSequenceDocument(QString::number(loaded.startingNumber), loaded.list);
    FUZZ_REQUIRE(written.bytes.has_value(),
                 written.failure ? written.failure->message().toStdString() : std::string());
    const SequenceReadResult again = readXmlSequence(*written.bytes);
    FUZZ_REQUIRE(again.sequence.has_value(),
                 again.failure ? again.failure->message().toStdString() : std::string());
    FUZZ_REQUIRE(again.sequence->startingNumber == loaded.startingNumber,
                 std::to_string(loaded.startingNumber));
    FUZZ_REQUIRE(again.sequence->list == loaded.list, written.bytes->toStdString());
    return 0;
}
