/*
 * Helpers shared by the dialect tests: naming objects after the running test, registering an entry
 * over a scripted driver and handing that driver back, flattening a grid into strings, and turning
 * a fill's EFillError into its message. ErrorBoxes captures error boxes while it lives: it
 * installs its handler on construction and puts the previous one back on destruction, so nested
 * instances must end in reverse order.
 */
#include "DialectTestSupport.h"

#include <algorithm>

#include "core/access/TDatabaseManager.h"
#include "core/grid/TVirtualGridModel.h"
#include "dialects/EFillError.h"
#include "support/RegisterConnection.h"
#include "support/TScriptedConnection.h"

namespace DialectTest
{

AnsiString TestPrefix(size_t length)
{
    AnsiString name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    // Parameterized test names contain '/', which becomes '_' so the prefix can sit in an object
    // name; "Case/2" gives "case_2". A length beyond the name keeps all of it.
    std::replace(name.begin(), name.end(), '/', '_');
    return name.substr(0, length);
}

TManagedConnection* AddScriptedEntry(ConnectionType type, ServerType server,
                                     TScriptedConnection** driver, const AnsiString& name)
{
    auto scripted = std::make_unique<TScriptedConnection>();
    *driver = scripted.get();
    RegisterConnection(std::move(scripted), {type, server, name, "u", ""});
    return TDatabaseManager::Instance()->GetCurrent();
}

std::vector<AnsiString> Rows(TVirtualGridModel& grid, int columns)
{
    std::vector<AnsiString> rows;
    for (int row = 0; row < grid.GetRowCount(); ++row) {
        AnsiString text;
        for (int column = 0; column < columns; ++column)
            text.append(column ? "|" : "").append(grid.GetCells(column, row));
        rows.push_back(text);
    }
    return rows;
}

AnsiString FillFailure(const std::function<void()>& fill)
{
    try {
        fill();
    } catch (const EFillError& e) {
        return e.Message();
    }
    return "";
}

ErrorBoxes::ErrorBoxes()
{
    // The handler captures this, so the object must not be copied (copying is deleted) and must
    // outlive the handler; the destructor reinstalls previous_.
    previous_ = ErrorBox::SetHandler([this](const AnsiString& message, const AnsiString& caption) {
        Messages.push_back(message);
        Captions.push_back(caption);
    });
}

ErrorBoxes::~ErrorBoxes()
{
    ErrorBox::SetHandler(previous_);
}

} // namespace DialectTest
