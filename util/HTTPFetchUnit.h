#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The proxy an HTTP request goes through; no proxy at all when Address is empty.
struct THTTPProxySettings
{
    QString Address;
    int Port = 0;
    QString User;
    QString Password;
};

// What one GET brought back. Ok only for a 2xx answer that arrived in time; ErrorText says
// what went wrong otherwise (for the journal, never for the user).
struct THTTPFetchResult
{
    bool Ok = false;
    int Status = 0;
    QByteArray Body;
    QString ErrorText;
};

// One GET of a short answer over QNetworkAccessManager. The request runs on the event loop
// of the calling thread and never blocks it; Finished comes exactly once, also after a timeout.
// The answer is read as it arrives: once it passes MaximumBodySize the request is aborted and
// fails, so an endless answer costs neither memory nor time.
class THTTPFetch : public QObject
{
    Q_OBJECT

public:
    explicit THTTPFetch(QObject* AParent = nullptr);
    ~THTTPFetch() override;

    // The largest answer taken: 64 KiB.
    static constexpr qint64 MaximumBodySize = 64 * 1024;

    void Start(const QUrl& AURL, const THTTPProxySettings& AProxy, int ATimeoutMs);
    bool Running() const { return FReply != nullptr; }

signals:
    void Finished(const THTTPFetchResult& AResult);

private:
    void OnReadyRead();
    void OnReplyFinished();

    QNetworkAccessManager* FManager;
    QNetworkReply* FReply = nullptr;
    QByteArray FBody;
    bool FTooLarge = false;
};
