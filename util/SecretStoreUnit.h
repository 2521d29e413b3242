#pragma once

#include <QString>

#include <optional>

// Secrets kept in the desktop keyring (Secret Service or KWallet through QtKeychain), under the
// program's service name. Each call waits for the keyring's answer.
class TSecretStore
{
public:
    enum class TResult { Done, NotFound, Unavailable };

    explicit TSecretStore(const QString& AService = "Telvane Audio Converter");

    // The stored secret; nullopt when there is none or no keyring answered (LastResult tells).
    std::optional<QString> Read(const QString& AKey);
    TResult Write(const QString& AKey, const QString& ASecret);
    TResult Remove(const QString& AKey);
    TResult LastResult() const { return FLastResult; }

private:
    QString FService;
    TResult FLastResult = TResult::Done;
};
