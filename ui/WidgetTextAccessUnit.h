#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QObject;

// Sets texts on Qt widgets by the property names the language files use: "Caption" is a
// window's title, a button's or label's text, a group box's or menu's title; "Hint" is the tool
// tip; "Text" the text; any other name a Qt property of that name (first letter in either case).
// Item lines go to combo boxes, list widgets, tab captions and text edits; column captions to the
// header of item views.
class TWidgetTextAccess
{
public:
    TWidgetTextAccess() = delete;

    // The named objects below AWindow, in the order they were added to it.
    static QList<QObject*> OwnedComponents(QObject* AWindow);
    // False when the component has no property of that name.
    static bool SetProperty(QObject* AComponent, const QString& AName, const QString& AValue);
    static bool SetWindowCaption(QObject* AWindow, const QString& ACaption);
    static bool SetWindowHint(QObject* AWindow, const QString& AHint);
    // False when the component has no item list (items, tabs or lines).
    static bool SetItemLines(QObject* AComponent, const QStringList& ALines);
    // Captions for the first columns of an item view (never more than it has); false when the
    // component has no columns.
    static bool SetColumnCaptions(QObject* AComponent, const QStringList& ACaptions);
};
