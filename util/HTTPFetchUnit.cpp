#include "util/HTTPFetchUnit.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A proxy without a usable port still gets the HTTP port rather than port 0, which no proxy
// listens on.
constexpr int DefaultProxyPort = 80;
// The answers are short; more than this is never read.
constexpr qint64 MaximumBodySize = 64 * 1024;

QNetworkProxy ProxyFor(const THTTPProxySettings& AProxy)
{
    if (AProxy.Address.trimmed().isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    const int port = AProxy.Port > 0 && AProxy.Port <= 65535 ? AProxy.Port : DefaultProxyPort;
    return QNetworkProxy(QNetworkProxy::HttpProxy, AProxy.Address.trimmed(), quint16(port), AProxy.User,
                         AProxy.Password);
}

} // namespace

THTTPFetch::THTTPFetch(QObject* AParent)
    : QObject(AParent), FManager(new QNetworkAccessManager(this))
{
}

THTTPFetch::~THTTPFetch()
{
    if (FReply) {
        disconnect(FReply, nullptr, this, nullptr);
        FReply->abort();
    }
}

void THTTPFetch::Start(const QUrl& AURL, const THTTPProxySettings& AProxy, int ATimeoutMs)
{
    if (FReply)
        return;
    // Set on every request: no proxy stands for a direct connection, not for the desktop's
    // or the environment's proxy.
    FManager->setProxy(ProxyFor(AProxy));
    QNetworkRequest request(AURL);
    request.setTransferTimeout(ATimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    FReply = FManager->get(request);
    connect(FReply, &QNetworkReply::finished, this, &THTTPFetch::OnReplyFinished);
}

void THTTPFetch::OnReplyFinished()
{
    QNetworkReply* reply = FReply;
    FReply = nullptr;
    reply->deleteLater();
    THTTPFetchResult result;
    result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        result.ErrorText = QString("%1 (%2)").arg(reply->errorString()).arg(int(reply->error()));
    } else if (result.Status < 200 || result.Status > 299) {
        result.ErrorText = QString("HTTP status %1").arg(result.Status);
    } else {
        result.Body = reply->read(MaximumBodySize);
        result.Ok = true;
    }
    emit Finished(result);
}

THTTPFetchResult THTTPFetch::FetchText(const QUrl& AURL, const THTTPProxySettings& AProxy, int ATimeoutMs)
{
    THTTPFetch fetch;
    THTTPFetchResult result;
    bool finished = false;
    QEventLoop loop;
    connect(&fetch, &THTTPFetch::Finished, &loop, [&](const THTTPFetchResult& AResult) {
        result = AResult;
        finished = true;
        loop.quit();
    });
    fetch.Start(AURL, AProxy, ATimeoutMs);
    if (!finished)
        loop.exec();
    return result;
}
