#pragma once

class QPrinter;
class QTextDocument;

namespace vornik::app {

// How a text is placed on the printed page, within the printer's margins.
struct TextPlacement
{
    bool horizontallyCentred = false; // the block, as wide as its longest line
    bool verticallyCentred = false;   // on a page the text does not fill
};

// Prints a copy of `document` on `printer`, page after page, laid out for
// the printer's resolution: the text block starts at the top margin (or is
// centred between top and bottom on its one page) and at the left margin (or
// centred between left and right), with nothing else on the page: no page
// numbers, no margin of the document's own. Gives false when the printer
// could not be started.
bool printDocument(const QTextDocument& document, QPrinter& printer, TextPlacement placement);

} // namespace vornik::app
