#include "browser/TObjectsRules.h"

#include <QString>

TObjectsRules::TChange TObjectsRules::ChangeOf(IUserPrompt::TChoice choice)
{
    switch (choice) {
    case IUserPrompt::TChoice::Yes:
        return TChange::Compile;
    case IUserPrompt::TChoice::No:
        return TChange::Discard;
    default:
        return TChange::KeepEditing;
    }
}

AnsiString TObjectsRules::DropQuestion(ObjectKind kind, const AnsiString& name)
{
    return "Are you sure you want to drop the \n" + ObjectKindName(kind) + " " + name + "?";
}

AnsiString TObjectsRules::PackagePart(const AnsiString& name)
{
    return name.substr(0, name.find('.'));
}

bool TObjectsRules::CanExecute(bool valid, ObjectKind kind)
{
    return valid && kind != okPackage && kind != okPackageBody && kind != okTrigger;
}

bool TObjectsRules::KeepsSource(ServerType server, ObjectKind kind, ObjectKind previousKind,
                                const AnsiString& name, const AnsiString& previousName)
{
    return server == stype::Oracle && (kind == okPackage || kind == okPackageBody) &&
           kind == previousKind && PackagePart(name) == PackagePart(previousName);
}

int TObjectsRules::SourceIdColumn(ServerType server)
{
    return server == stype::PostgreSQL || server == stype::DB2 ? 2 : 0;
}

AnsiString TObjectsRules::CompileHeader(const AnsiString& name)
{
    return "Compilation of " + name + "...";
}

bool TObjectsRules::ListedAs(const AnsiString& typed, const AnsiString& listed)
{
    const QString name = QString::fromStdString(typed);
    const QString shown = QString::fromStdString(listed);
    return shown.compare(name, Qt::CaseInsensitive) == 0 ||
           shown.startsWith(name + "(", Qt::CaseInsensitive);
}
