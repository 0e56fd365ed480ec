#include "core/access/TReadingChanges.h"

#include <QCoreApplication>

#include "core/client/TClientConnection.h"

TReadingChanges* TReadingChanges::Instance()
{
    static TReadingChanges changes;
    return &changes;
}

void TReadingChanges::Watch(TClientConnection& client)
{
    TReadingChanges* changes = Instance();
    client.WhenReadingChanges([changes] { changes->Announce(); });
}

void TReadingChanges::Announce()
{
    // Through the application, which lives on the windows' thread whichever thread made this.
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [this] { emit Changed(); }, Qt::QueuedConnection);
}
