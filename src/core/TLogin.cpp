#include "core/TLogin.h"

namespace
{

// The display names of the ODBC and BDE connection types.
constexpr const char* UsingODBC = "<Using ODBC>";
constexpr const char* UsingBDE = "<Using BDE>";

} // namespace

bool TLogin::ThroughDataSource() const
{
    return ConnType == UsingODBC || ConnType == UsingBDE;
}

bool TLogin::IsSameEntry(const TLogin& other) const
{
    return User == other.User && Service == other.Service &&
           ThroughDataSource() == other.ThroughDataSource();
}
