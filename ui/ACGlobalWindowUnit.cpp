// The members of the application object that touch windows and the desktop. They are declared
// with the rest of TACGlobal (util/ACGlobalUnit.h) but defined here, above the ground, because the
// ground does not link Qt Widgets.
#include "ui/ACGlobalWindowUnit.h"

#include "ui/DesktopHandlerUnit.h"
#include "util/ACRegistryUnit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <optional>
#include <vector>

namespace {

// "800|600|1|" → its fields; a field that is not a number is nullopt.
std::vector<std::optional<int>> DimensionFields(const QString& AStored)
{
    std::vector<std::optional<int>> fields;
    if (AStored.isEmpty())
        return fields;
    QStringList parts = AStored.split('|');
    if (AStored.endsWith('|'))
        parts.removeLast();
    for (const QString& part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        fields.push_back(ok ? std::optional<int>(value) : std::nullopt);
    }
    return fields;
}

bool HasSizeableBorder(const QWidget* AForm)
{
    return AForm->minimumSize() != AForm->maximumSize()
           && !AForm->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

void CentreOnScreen(QWidget* AForm)
{
    QScreen* screen = AForm->screen() ? AForm->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), AForm->size());
    frame.moveCenter(screen->availableGeometry().center());
    AForm->move(frame.topLeft());
}

} // namespace

void TACGlobal::SetFormDimensions(QWidget* AForm) const
{
    const QString stored = FReg->GetString(AForm->objectName());
    const bool resizable = !stored.isEmpty() && HasSizeableBorder(AForm);
    const auto fields = resizable ? DimensionFields(stored) : std::vector<std::optional<int>>();
    if (fields.size() > 0 && fields[0])
        AForm->resize(*fields[0], AForm->height());
    if (fields.size() > 1 && fields[1])
        AForm->resize(AForm->width(), *fields[1]);
    // Centred at its normal size first: a maximised window returns to that place and size.
    CentreOnScreen(AForm);
    if (fields.size() > 2 && fields[2]) {
        const Qt::WindowStates normal = AForm->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
        AForm->setWindowState(*fields[2] == 1 ? normal | Qt::WindowMaximized : normal);
    }
}

void TACGlobal::StoreFormDimensions(QWidget* AForm) const
{
    int width = AForm->width();
    int height = AForm->height();
    int state = 0;
    if (AForm->isMaximized()) {
        const auto fields = DimensionFields(FReg->GetString(AForm->objectName()));
        width = fields.size() > 0 ? fields[0].value_or(-1) : 0;
        height = fields.size() > 1 ? fields[1].value_or(-1) : 0;
        state = 1;
    }
    FReg->SetString(AForm->objectName(), QString("%1|%2|%3|").arg(width).arg(height).arg(state));
}

void TACGlobal::ExecuteDocument(const QString& AFilename, const QString& /*AParams*/)
{
    TDesktopHandler::Open(AFilename, QApplication::activeWindow());
}

void TACGlobal::ExploreFolder(const QString& AFolder)
{
    TDesktopHandler::Open(AFolder, QApplication::activeWindow());
}
