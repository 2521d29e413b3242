#include "util/SecretStoreUnit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

constexpr int KeyringTimeoutMs = 10000;

// Runs a keyring job to its end. Without a Qt application there is no event loop to answer
// through, so the keyring counts as unavailable.
TSecretStore::TResult RunJob(QKeychain::Job& AJob)
{
    if (!QCoreApplication::instance())
        return TSecretStore::TResult::Unavailable;
    AJob.setAutoDelete(false);
    AJob.setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&AJob, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // A keyring that does not answer in time (a locked or hung service) counts as unavailable.
    QTimer::singleShot(KeyringTimeoutMs, &loop, &QEventLoop::quit);
    AJob.start();
    if (!finished)
        loop.exec();
    if (!finished)
        return TSecretStore::TResult::Unavailable;
    switch (AJob.error()) {
    case QKeychain::NoError:
        return TSecretStore::TResult::Done;
    case QKeychain::EntryNotFound:
        return TSecretStore::TResult::NotFound;
    default:
        return TSecretStore::TResult::Unavailable;
    }
}

} // namespace

TSecretStore::TSecretStore(const QString& AService) : FService(AService) {}

std::optional<QString> TSecretStore::Read(const QString& AKey)
{
    QKeychain::ReadPasswordJob job(FService);
    job.setKey(AKey);
    FLastResult = RunJob(job);
    if (FLastResult != TResult::Done)
        return std::nullopt;
    return job.textData();
}

TSecretStore::TResult TSecretStore::Write(const QString& AKey, const QString& ASecret)
{
    QKeychain::WritePasswordJob job(FService);
    job.setKey(AKey);
    job.setTextData(ASecret);
    FLastResult = RunJob(job);
    return FLastResult;
}

TSecretStore::TResult TSecretStore::Remove(const QString& AKey)
{
    QKeychain::DeletePasswordJob job(FService);
    job.setKey(AKey);
    FLastResult = RunJob(job);
    return FLastResult;
}
