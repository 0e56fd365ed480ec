#include "editor/TTableLookup.h"

#include "core/text/TextRoutines.h"

TTableLookup::TTableLookup(const TStrings& savedNames,
                           std::function<AnsiString(AnsiString)> quoteSimpleName)
    : savedNames_(savedNames), quoteSimpleName_(std::move(quoteSimpleName))
{
}

AnsiString TTableLookup::Stored(const TTableReference::TPart& part) const
{
    if (part.Quoted)
        return part.Text;
    for (const AnsiString& spelling : {part.Text, UpperCase(part.Text), LowerCase(part.Text)})
        if (quoteSimpleName_(spelling) == spelling)
            return spelling;
    return part.Text;
}

std::optional<AnsiString> TTableLookup::SavedSpelling(const TTableReference::TPart& name) const
{
    const AnsiString stored = Stored(name);
    if (savedNames_.IndexOf(stored) >= 0)
        return stored;
    if (name.Quoted)
        return std::nullopt;
    const AnsiString key = name.Key();
    for (const AnsiString& saved : savedNames_)
        if (UpperCase(saved) == key)
            return saved;
    return std::nullopt;
}

std::optional<TTableLookup::TFound> TTableLookup::Find(const TTableReference& table) const
{
    // A table of a written owner need not be among the browsed schema's names: the catalog
    // of that owner is asked.
    if (!table.Owner.Text.empty())
        return TFound{Stored(table.Owner), Stored(table.Name)};
    const std::optional<AnsiString> saved = SavedSpelling(table.Name);
    if (!saved)
        return std::nullopt;
    return TFound{"", *saved};
}
