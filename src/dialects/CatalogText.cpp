/*
 * Reads catalog values as text and differs only in which blanks go: both ends of blanks, tabs and
 * line breaks, only trailing spaces, trailing whitespace with binary values turned into display
 * text, or nothing at all for names.
 */
#include "dialects/CatalogText.h"

#include "core/access/IBaseQuery.h"
#include "core/data/TCellText.h"
#include "core/data/TField.h"

AnsiString Trimmed(const AnsiString& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == AnsiString::npos)
        return "";
    // "  ab \n" finds first 2 and last 3, giving length 2 and "ab"; all-whitespace text gives "".
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

AnsiString NameText(IBaseQuery& query, const AnsiString& field)
{
    return query.FieldByName(field)->AsString();
}

AnsiString Unpadded(const AnsiString& name)
{
    const auto last = name.find_last_not_of(' ');
    // Only the space character counts here, so a trailing tab or line break stays.
    return last == AnsiString::npos ? "" : name.substr(0, last + 1);
}

AnsiString FieldText(IBaseQuery& query, const AnsiString& field)
{
    return Trimmed(query.FieldByName(field)->AsString());
}

AnsiString ShownText(IBaseQuery& query, const AnsiString& field)
{
    return ShownValue(*query.FieldByName(field));
}

AnsiString ShownValue(const TField& value)
{
    const AnsiString text = value.AsString();
    // Binary values skip trimming and are returned in their display form.
    if (value.DataType() == ftBlob)
        return TCellText::BinaryToDisplay(text);
    const auto last = text.find_last_not_of(" \t\r\n");
    return last == AnsiString::npos ? "" : text.substr(0, last + 1);
}
