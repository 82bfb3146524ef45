#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QWidget;

// The close of a window that cannot save (another window holds the data folder) names what
// would be lost and lets the operator keep it in new files beside the stored ones, lose it,
// or go back to the window.
class UnsavableChangesQuestion
{
    Q_DECLARE_TR_FUNCTIONS(UnsavableChangesQuestion)
public:
    enum class Answer { KeepBeside, Lose, GoBack };

    // changes: what would be lost, each named as the text lists it ("the options").
    static Answer ask(QWidget *parent, const QString &folder, const QStringList &changes);
    static QString text(const QString &folder, const QStringList &changes);
};
