/*
 * Keeps the registry of child window factories beside a fixed table that pairs each kind with its
 * saved form name. The factories live in a function-local map made on first use, so registrations
 * made from other code at start-up find it ready. Create looks up a factory and runs it; the name
 * lookups search only the table, never the map.
 */
#include "shell/TChildFactories.h"

#include <map>

namespace
{
struct KindName {
    ChildKind Kind;
    const char* FormName;
};

// FormName, KindOfForm and AllKinds all read this table. A kind missing here has the form name ""
// and is never restored from a saved desktop.
const KindName KindNames[] = {
    {ChildKind::SQL, "_ChildSQL"},
    {ChildKind::Tables, "_ChildTables"},
    {ChildKind::Indexes, "_ChildIndexes"},
    {ChildKind::Constraints, "_ChildConstraints"},
    {ChildKind::Objects, "_ChildObjects"},
    {ChildKind::JavaObjects, "_ChildJavaObjects"},
    {ChildKind::Users, "_ChildUsers"},
    {ChildKind::Sessions, "_ChildSessions"},
    {ChildKind::Tablespaces, "_ChildTablespaces"},
    {ChildKind::Synonyms, "_ChildSynonyms"},
    {ChildKind::DBLinks, "_ChildDBLinks"},
    {ChildKind::Jobs, "_ChildJobs"},
    {ChildKind::Domains, "_ChildDomains"},
    {ChildKind::Directories, "_ChildDirectories"},
    {ChildKind::ERDiagrams, "_ChildERDiagrams"},
    {ChildKind::Export, "_ChildExport"},
};

std::map<ChildKind, TChildFactories::Factory>& Factories()
{
    static std::map<ChildKind, TChildFactories::Factory> factories;
    return factories;
}
} // namespace

void TChildFactories::Register(ChildKind kind, Factory factory)
{
    // Assigning replaces an earlier factory for the kind; erasing a kind that is not there does
    // nothing.
    if (factory)
        Factories()[kind] = std::move(factory);
    else
        Factories().erase(kind);
}

bool TChildFactories::IsRegistered(ChildKind kind)
{
    return Factories().contains(kind);
}

T_ChildWin* TChildFactories::Create(ChildKind kind, QWidget* owner, TStatusBar* const* statusBar)
{
    const auto found = Factories().find(kind);
    if (found == Factories().end())
        return nullptr;
    // A copy: the factory may register or remove factories while it builds.
    const Factory factory = found->second;
    return factory(owner, statusBar);
}

AnsiString TChildFactories::FormName(ChildKind kind)
{
    for (const KindName& entry : KindNames)
        if (entry.Kind == kind)
            return entry.FormName;
    return "";
}

std::optional<ChildKind> TChildFactories::KindOfForm(const AnsiString& formName)
{
    for (const KindName& entry : KindNames)
        if (formName == entry.FormName)
            return entry.Kind;
    return std::nullopt;
}

const std::vector<ChildKind>& TChildFactories::AllKinds()
{
    // Built once on the first call, in table order.
    static const std::vector<ChildKind> kinds = [] {
        std::vector<ChildKind> all;
        for (const KindName& entry : KindNames)
            all.push_back(entry.Kind);
        return all;
    }();
    return kinds;
}
