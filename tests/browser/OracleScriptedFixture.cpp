#include "OracleScriptedFixture.h"

#include "childwin/TStatusBar.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "dialects/DialectFactory.h"
#include "support/RegisterConnection.h"

void OracleScriptedFixture::SetUp()
{
    ASSERT_TRUE(settings_.isValid());
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder(settings_.path().toStdString());
    TDatabaseManager::ReleaseInstance();
    InstallDialectFactory();
    auto scripted = std::make_unique<TScriptedConnection>();
    driver = scripted.get();
    driver->OnContaining("FROM DUAL").Returns({Text("USER"), Number("UID")}, {{"SCOTT", "5"}});
    driver->OnContaining("V$VERSION").Returns({Text("BANNER")}, {{"Oracle Database 19c"}});
    RegisterConnection(std::move(scripted), {ctype::Oracle, stype::Oracle, "orcl", "scott", ""});
    connection = TDatabaseManager::Instance()->GetCurrent();
    previous_ = ErrorBox::SetHandler(
        [this](const AnsiString& message, const AnsiString&) { errors.push_back(message); });
    statusBar = std::make_unique<TStatusBar>();
    statusBarField = statusBar.get();
}

void OracleScriptedFixture::TearDown()
{
    ErrorBox::SetHandler(previous_);
    statusBar.reset();
    TDatabaseManager::ReleaseInstance();
    TConfig::Instance()->Close();
    TSettingsStore::SetFolder("");
}

TColumnInfo OracleScriptedFixture::Text(const char* name)
{
    return TScriptedConnection::Column(name, ftString, 128);
}

TColumnInfo OracleScriptedFixture::Number(const char* name)
{
    return TScriptedConnection::Column(name, ftBCD);
}

std::vector<TScriptedStatement> OracleScriptedFixture::Sent(const AnsiString& part) const
{
    std::vector<TScriptedStatement> found;
    for (const TScriptedStatement& statement : driver->Statements)
        if (statement.Sql.find(part) != AnsiString::npos)
            found.push_back(statement);
    return found;
}
