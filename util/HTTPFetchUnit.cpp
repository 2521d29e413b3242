#include "util/HTTPFetchUnit.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// A proxy without a usable port still gets the HTTP port rather than port 0, which no proxy
// listens on.
constexpr int DefaultProxyPort = 80;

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
    FBody.clear();
    FTooLarge = false;
    FReply = FManager->get(request);
    // What is not read stays in the reply; a small buffer keeps a fast sender from filling memory
    // between two reads.
    FReply->setReadBufferSize(MaximumBodySize + 1);
    connect(FReply, &QNetworkReply::readyRead, this, &THTTPFetch::OnReadyRead);
    connect(FReply, &QNetworkReply::finished, this, &THTTPFetch::OnReplyFinished);
}

void THTTPFetch::OnReadyRead()
{
    if (!FReply || FTooLarge)
        return;
    FBody += FReply->read(MaximumBodySize + 1 - FBody.size());
    if (FBody.size() <= MaximumBodySize)
        return;
    FTooLarge = true;
    // abort() emits finished() at once; OnReplyFinished reports the failure.
    FReply->abort();
}

void THTTPFetch::OnReplyFinished()
{
    QNetworkReply* reply = FReply;
    FReply = nullptr;
    reply->deleteLater();
    THTTPFetchResult result;
    result.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!FTooLarge) {
        // What arrived with the end.
        FBody += reply->read(MaximumBodySize + 1 - FBody.size());
        FTooLarge = FBody.size() > MaximumBodySize;
    }
    if (FTooLarge) {
        result.ErrorText = QString("the answer is larger than %1 bytes").arg(MaximumBodySize);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.ErrorText = QString("%1 (%2)").arg(reply->errorString()).arg(int(reply->error()));
    } else if (result.Status < 200 || result.Status > 299) {
        result.ErrorText = QString("HTTP status %1").arg(result.Status);
    } else {
        result.Body = FBody;
        result.Ok = true;
    }
    emit Finished(result);
}
