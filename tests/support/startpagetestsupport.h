#pragma once

// Shared pieces of the start-page tests: the scheme model fixture, themes, clicks and a
// clean configuration folder.

#include "schemetestsupport.h"

#include "schemes/instrumentplaceholderwidget.h"
#include "schemes/schemeconfiguration.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>

// The operator's click on a tile, which toggles its selection.
inline void clickTile(InstrumentPlaceholderWidget *tile)
{
    QWidget *contents = tile->findChild<QWidget *>("contents_widget");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(contents, &press);
}

inline void applyTheme(const QString &resource)
{
    QFile file(resource);
    if (file.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

// A home of its own for one test, so that test processes running side by side do not
// share the application data folder.
class PrivateHome
{
public:
    PrivateHome() : m_previous(qgetenv("HOME")) { qputenv("HOME", m_home.path().toLocal8Bit()); }
    ~PrivateHome() { qputenv("HOME", m_previous); }

private:
    QTemporaryDir m_home;
    QByteArray m_previous;
};

// The application data folder of the test run, emptied.
inline QString freshConfigFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

inline QStringList configFiles(const QString &folder)
{
    return QDir(folder).entryList({"*.json"}, QDir::Files, QDir::Name);
}
