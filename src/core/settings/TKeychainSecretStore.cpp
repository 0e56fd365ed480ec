/*
 * Runs each QtKeychain write, read or delete job synchronously through Run and reduces it to
 * success and, for reads, the stored bytes. Run marks the service unavailable after a timeout or a
 * no-service error, and later calls then return failure at once.
 */
#include "core/settings/TKeychainSecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace
{

// Errors after which the service is taken as absent for the rest of the run.
bool MeansNoService(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError;
}

} // namespace

TKeychainSecretStore::Outcome TKeychainSecretStore::Run(QKeychain::Job* job)
{
    Outcome outcome;
    // Without a QCoreApplication no event loop can run, so the job is deleted unstarted and Done
    // stays false.
    if (unavailable_ || !QCoreApplication::instance()) {
        delete job;
        return outcome;
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        finished = true;
        error = done->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome.Data = read->binaryData().toStdString();
        loop.quit();
    });
    QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job that finished within start() needs no loop; otherwise the loop ends at the finished
    // signal or after TimeoutMs.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A job still running when the loop ends deletes itself once it finishes.
    if (!finished || MeansNoService(error))
        unavailable_ = true;
    outcome.Done = finished && error == QKeychain::NoError;
    return outcome;
}

bool TKeychainSecretStore::Write(const AnsiString& key, const AnsiString& password)
{
    auto* job = new QKeychain::WritePasswordJob(ServiceName);
    job->setKey(QString::fromStdString(key));
    job->setBinaryData(QByteArray::fromStdString(password));
    return Run(job).Done;
}

std::optional<AnsiString> TKeychainSecretStore::Read(const AnsiString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(ServiceName);
    job->setKey(QString::fromStdString(key));
    Outcome outcome = Run(job);
    // A failed or skipped read gives nullopt; a found key with empty data gives an empty string.
    if (!outcome.Done)
        return std::nullopt;
    return outcome.Data;
}

void TKeychainSecretStore::Remove(const AnsiString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(ServiceName);
    job->setKey(QString::fromStdString(key));
    // Whether the delete succeeded is not reported.
    Run(job);
}
