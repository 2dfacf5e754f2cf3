// Finds a window's control by its object name, as the layout names it
// ("cmdPStart", "txtPName2"), failing the test when there is none.
#pragma once

#include <QTest>
#include <QWidget>

template <class T = QWidget>
T *named(const QObject *parent, const QString &name)
{
    T *widget = parent->findChild<T *>(name);
    if (!widget)
        qFatal("no control named %s", qPrintable(name));
    return widget;
}

// Control `index` of an array of controls ("txtPName" and 2: "txtPName2").
template <class T = QWidget>
T *named(const QObject *parent, const QString &name, int index)
{
    return named<T>(parent, name + QString::number(index));
}

// The colour a label's text is drawn in.
inline QColor textColour(const QWidget *label)
{
    return label->palette().color(QPalette::WindowText);
}
