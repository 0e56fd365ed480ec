/*
 * Resolves a package's layout file, falling back up the owner chain when none is set, and provides
 * one sentinel package that every caller shares.
 */
#include "Diagrams/Model/TAbstractPackage.h"

#include <filesystem>

AnsiString TAbstractPackage::GetConfigFile() const
{
    if (!configFile_.empty())
        return configFile_;
    const auto* owner = dynamic_cast<const TAbstractPackage*>(Owner());
    return owner ? owner->GetConfigFile() : AnsiString();
}

void TAbstractPackage::SetConfigFile(const AnsiString& fileName)
{
    if (fileName.empty())
        return;
    // Only the extension is replaced, so "units/main.xml" is stored as "units/main.kelModel".
    configFile_ = std::filesystem::path(fileName).replace_extension(".kelModel").string();
}

TAbstractPackage* AllClassesPackage()
{
    static TAbstractPackage sentinel(nullptr);
    return &sentinel;
}
