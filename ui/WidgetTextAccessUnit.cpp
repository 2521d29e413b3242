/*
 * Applies a loaded translation to a Qt window and the named objects below it. Translate,
 * TranslateByName and TranslateColumnsByName differ only in the form name looked up and in the
 * scope passed to TranslateForm. TranslateForm finds the form entry, sets the window's title and
 * tool tip for a whole window, and then matches each named child to a component entry by object
 * name. Each entry's properties, item lines and column captions go through TWidgetTextAccess,
 * which maps the language file's names onto Qt properties and widget item calls.
 */
#include "ui/WidgetTextAccessUnit.h"

#include "util/ACTranslationUnit.h"
#include "util/JournalUnit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// The first of the Qt properties named that the object has.
const char* FirstProperty(const QObject* AObject, std::initializer_list<const char*> ANames)
{
    for (const char* name : ANames) {
        if (AObject->metaObject()->indexOfProperty(name) >= 0)
            return name;
    }
    return nullptr;
}

const char* CaptionProperty(const QObject* AComponent)
{
    // A top-level QMenu also counts as a window, so menus are kept out here and get "title" below
    // instead of "windowTitle".
    if (const auto* widget = qobject_cast<const QWidget*>(AComponent); widget && widget->isWindow()
        && !qobject_cast<const QMenu*>(AComponent))
        return "windowTitle";
    if (qobject_cast<const QGroupBox*>(AComponent) || qobject_cast<const QMenu*>(AComponent))
        return "title";
    // Other objects take the first of these they have, such as a button's or label's "text"; null
    // when none exists, which makes SetProperty return false.
    return FirstProperty(AComponent, {"text", "title", "windowTitle"});
}

// The Qt property a language file's property name stands for, or an empty name.
QByteArray QtPropertyName(const QObject* AComponent, const QString& AName)
{
    if (AName == "Caption" || AName == "CaptionW") {
        const char* name = CaptionProperty(AComponent);
        return name ? QByteArray(name) : QByteArray();
    }
    if (AName == "Hint")
        return "toolTip";
    if (AName == "Text") {
        const char* name = FirstProperty(AComponent, {"text", "plainText"});
        return name ? QByteArray(name) : QByteArray();
    }
    // Other names are tried as written and then with a lower-case first letter, so
    // "PlaceholderText" becomes "placeholderText"; an empty name or no match gives an empty name.
    const QByteArray exact = AName.toUtf8();
    if (AComponent->metaObject()->indexOfProperty(exact.constData()) >= 0)
        return exact;
    QString lowered = AName;
    if (!lowered.isEmpty())
        lowered[0] = lowered[0].toLower();
    const QByteArray camel = lowered.toUtf8();
    return AComponent->metaObject()->indexOfProperty(camel.constData()) >= 0 ? camel : QByteArray();
}

} // namespace

QList<QObject*> TWidgetTextAccess::OwnedComponents(QObject* AWindow)
{
    QList<QObject*> components;
    // findChildren searches the whole subtree; unnamed objects are left out because language
    // entries are matched by object name.
    for (QObject* child : AWindow->findChildren<QObject*>()) {
        if (!child->objectName().isEmpty())
            components << child;
    }
    return components;
}

bool TWidgetTextAccess::SetProperty(QObject* AComponent, const QString& AName, const QString& AValue)
{
    const QByteArray property = QtPropertyName(AComponent, AName);
    if (property.isEmpty())
        return false;
    return AComponent->setProperty(property.constData(), AValue);
}

bool TWidgetTextAccess::SetWindowCaption(QObject* AWindow, const QString& ACaption)
{
    return AWindow->setProperty("windowTitle", ACaption);
}

bool TWidgetTextAccess::SetWindowHint(QObject* AWindow, const QString& AHint)
{
    return AWindow->setProperty("toolTip", AHint);
}

bool TWidgetTextAccess::SetItemLines(QObject* AComponent, const QStringList& ALines)
{
    if (auto* combo = qobject_cast<QComboBox*>(AComponent)) {
        // The rebuild resets the selection, so the old position is put back; the rebuilt box never
        // has fewer items than before, so that position still exists, and an empty box stays at
        // -1.
        const int current = combo->currentIndex();
        // A language file written before an item was added translates the items it knows; the
        // later ones keep their own text instead of vanishing.
        QStringList lines = ALines;
        for (int index = static_cast<int>(lines.size()); index < combo->count(); ++index)
            lines << combo->itemText(index);
        // clear() also drops any item data, so data an item must carry has to be attached after
        // translation.
        combo->clear();
        combo->addItems(lines);
        combo->setCurrentIndex(qMin(current, combo->count() - 1));
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(AComponent)) {
        // A list widget is replaced outright, so its items become exactly ALines.
        list->clear();
        list->addItems(ALines);
        return true;
    }
    // Tabs carry pages, so their captions are replaced in place.
    if (auto* tabs = qobject_cast<QTabWidget*>(AComponent)) {
        // Only as many tabs as both sides have are renamed: 4 tabs and 2 lines rename the first
        // two and keep the others.
        for (int index = 0; index < tabs->count() && index < ALines.size(); ++index)
            tabs->setTabText(index, ALines[index]);
        return true;
    }
    if (auto* bar = qobject_cast<QTabBar*>(AComponent)) {
        for (int index = 0; index < bar->count() && index < ALines.size(); ++index)
            bar->setTabText(index, ALines[index]);
        return true;
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(AComponent)) {
        // Text edits take the lines as one plain text joined with newlines, replacing what they
        // held.
        edit->setPlainText(ALines.join('\n'));
        return true;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(AComponent)) {
        edit->setPlainText(ALines.join('\n'));
        return true;
    }
    return false;
}

bool TWidgetTextAccess::SetColumnCaptions(QObject* AComponent, const QStringList& ACaptions)
{
    auto* view = qobject_cast<QAbstractItemView*>(AComponent);
    // Without a model there is no header to caption.
    if (!view || !view->model())
        return false;
    QAbstractItemModel* model = view->model();
    // Extra captions are dropped: 3 columns and 5 captions set the first 3.
    const int columns = qMin(model->columnCount(), int(ACaptions.size()));
    for (int column = 0; column < columns; ++column)
        model->setHeaderData(column, Qt::Horizontal, ACaptions[column]);
    return true;
}

// --- The translation engine's window operations ---
// Declared with the engine (util/ACTranslationUnit.h), defined here because they set widget texts.

namespace {

// An action entry and a widget entry may share a name, so the requested group (HasAction) is part
// of the match; the first matching entry wins.
const TRTComponent* FindComponent(const TRTForm& AForm, const QString& AName, bool AAction)
{
    for (const TRTComponent& component : AForm.Components) {
        if (component.Name == AName && component.HasAction == AAction)
            return &component;
    }
    return nullptr;
}

void TranslateColumns(QObject* AComponent, const TRTComponent& AEntry)
{
    // An entry without columns leaves the existing headers alone.
    if (!AEntry.Columns.isEmpty())
        TWidgetTextAccess::SetColumnCaptions(AComponent, AEntry.Columns);
}

void TranslateComponent(QObject* AComponent, const TRTComponent& AEntry)
{
    // A property name the component lacks is skipped, since SetProperty then only returns false;
    // item lines are applied only when the entry has some, so other widgets keep their items.
    for (const TRTProperty& property : AEntry.Collection)
        TWidgetTextAccess::SetProperty(AComponent, property.Name, property.Value);
    if (!AEntry.Strings.isEmpty())
        TWidgetTextAccess::SetItemLines(AComponent, AEntry.Strings);
    TranslateColumns(AComponent, AEntry);
}

} // namespace

void TACTranslationEngine::Translate(QObject* AComponent) const
{
    // The window's object name is its form name, and the window's own caption and hint are
    // translated too.
    TranslateForm(AComponent, AComponent->objectName(), TFormScope::WholeWindow);
}

void TACTranslationEngine::TranslateByName(QObject* AComponent, const QString& AFormName) const
{
    // The window's own title and tool tip stay as they are.
    TranslateForm(AComponent, AFormName, TFormScope::ChildrenOnly);
}

void TACTranslationEngine::TranslateColumnsByName(QObject* AComponent, const QString& AFormName) const
{
    TranslateForm(AComponent, AFormName, TFormScope::ColumnsOnly);
}

void TACTranslationEngine::TranslateForm(QObject* AComponent, const QString& AFormName, TFormScope AScope) const
{
    const TRTForm* form = FindForm(AFormName);
    if (!form)
        return;
    // A window entry without a caption or hint leaves the window's own text in place.
    if (AScope == TFormScope::WholeWindow) {
        if (!form->Caption.isEmpty())
            TWidgetTextAccess::SetWindowCaption(AComponent, form->Caption);
        if (!form->Hint.isEmpty())
            TWidgetTextAccess::SetWindowHint(AComponent, form->Hint);
    }
    const QList<QObject*> components = TWidgetTextAccess::OwnedComponents(AComponent);
    // Actions first, so the widgets that show them can then take their own texts.
    for (const bool actions : {true, false}) {
        for (QObject* component : components) {
            const TRTComponent* entry = FindComponent(*form, component->objectName(), actions);
            if (!entry)
                continue;
            try {
                if (AScope == TFormScope::ColumnsOnly)
                    TranslateColumns(component, *entry);
                else
                    TranslateComponent(component, *entry);
            } catch (const std::exception& error) {
                // A failure while translating an action reaches the caller; one for a widget is
                // logged as a warning and the loop goes on with the next component.
                if (actions)
                    throw;
                WriteLog(QString("Exception: translating %1: %2").arg(component->objectName(), error.what()),
                         elWarning);
            }
        }
    }
}
