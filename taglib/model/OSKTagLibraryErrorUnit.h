#pragma once

#include <QString>

#include <stdexcept>

// The tag library's own error kind: file and format errors carry their message text.
class EOSKTagLibraryError : public std::runtime_error
{
public:
    explicit EOSKTagLibraryError(const QString& AMessage)
        : std::runtime_error(AMessage.toStdString()), FMessage(AMessage) {}

    const QString& Message() const { return FMessage; }
    virtual QString ClassName() const { return "EOSKTagLibraryError"; }

private:
    QString FMessage;
};
