#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's handler of one URL scheme while it lives, and keeps what the
// program asked it to open.
class OpenedUrlRecorder : public QObject
{
    Q_OBJECT

public:
    explicit OpenedUrlRecorder(const QString& AScheme) : FScheme(AScheme)
    {
        QDesktopServices::setUrlHandler(FScheme, this, "Open");
    }
    ~OpenedUrlRecorder() override { QDesktopServices::unsetUrlHandler(FScheme); }

    QList<QUrl> Opened;

public slots:
    void Open(const QUrl& AUrl) { Opened << AUrl; }

private:
    QString FScheme;
};
