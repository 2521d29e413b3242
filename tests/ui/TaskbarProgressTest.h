#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <vector>

// Stands where a desktop's dock listens: records every launcher-entry update it hears.
class TLauncherEntryListener : public QObject
{
    Q_OBJECT

public:
    struct TUpdate
    {
        QString Application;
        double Progress = 0;
        bool Visible = false;
    };
    std::vector<TUpdate> Updates;

public slots:
    void Receive(const QString& AApplication, const QVariantMap& AProperties);
};
