#pragma once

#include <memory>

#include "browser/T_BaseDialogForm.h"
#include "core/settings/ConnectionKinds.h"

namespace Ui
{
class T_dlgSequence;
}

// What the sequence dialog's fields hold; empty texts leave a value to the server.
struct TSequenceEntries {
    AnsiString Name;
    AnsiString Start;
    AnsiString Increment;
    AnsiString Min;
    AnsiString Max;
    AnsiString Cache;
    bool Cycle = false;
    bool Order = false;
};

// Creates a sequence with its start, step, bounds, cache and cycling, as far as the server
// takes them. The number boxes take whole numbers, signed where a value may be negative.
class T_dlgSequence : public T_BaseDialogForm
{
    Q_OBJECT

  public:
    T_dlgSequence(QWidget* owner, TManagedConnection* connection);
    ~T_dlgSequence() override;

    void BuildSQL() override;
    AnsiString NewName() const override;
    // Empty without a name. The name comes already written for the server.
    static AnsiString Statement(ServerType server, const AnsiString& name,
                                const TSequenceEntries& entries);

    std::unique_ptr<Ui::T_dlgSequence> ui;
};
