/*
 * Drives one export: Write records the positions of every column but the hidden one, then calls
 * the format's head hook, one row hook per row read, and the tail hook, and flushes the output.
 * ExportText gives one cell's export text, filling scratch only when that text differs from the
 * cell.
 */
#include "childwin/TResultsWriter.h"

#include "childwin/TExportOutput.h"
#include "core/data/TCellText.h"
#include "core/text/TextRoutines.h"

std::int64_t TResultsWriter::Write(IExportRows& rows, TExportOutput& out)
{
    columns_ = &rows.Columns();
    // Cleared so that a second Write doesn't add to the positions of the first.
    written_.clear();
    const AnsiString hidden = UpperCase(HiddenColumn);
    for (int i = 0; i < int(columns_->size()); ++i)
        if (hidden.empty() || UpperCase((*columns_)[i].Name) != hidden)
            written_.push_back(i);
    WriteHead(out);
    std::int64_t count = 0;
    while (rows.Next()) {
        WriteRow(rows, out);
        ++count;
    }
    WriteTail(out);
    out.Flush();
    return count;
}

std::string_view TResultsWriter::ExportText(TFieldType type, std::string_view cell,
                                            std::string& scratch)
{
    if (type == ftBoolean) {
        scratch = TCellText::ToDisplay(type, cell);
        return scratch;
    }
    if (type != ftBlob)
        return cell;
    constexpr char Digits[] = "0123456789abcdef";
    scratch = "\\x";
    // Two lowercase hex digits per byte: bytes 0x0F and 0xA0 give "\x0fa0".
    for (char c : cell) {
        const auto byte = static_cast<unsigned char>(c);
        scratch += Digits[byte >> 4];
        scratch += Digits[byte & 15];
    }
    return scratch;
}
