/*
 * Shows a modal warning with three ways out and maps the clicked button to an Answer; the message
 * comes from text(), which needs no window and can be called alone.
 */
#include "app/unsavablechangesquestion.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

UnsavableChangesQuestion::Answer UnsavableChangesQuestion::ask(QWidget *parent, const QString &folder,
                                                               const QStringList &changes)
{
    QMessageBox box(QMessageBox::Warning, tr("Changes cannot be saved"), text(folder, changes),
                    QMessageBox::NoButton, parent);
    QPushButton *keep = box.addButton(tr("Keep beside the files and close"), QMessageBox::AcceptRole);
    QPushButton *lose = box.addButton(tr("Close and lose them"), QMessageBox::DestructiveRole);
    QPushButton *back = box.addButton(tr("Go back"), QMessageBox::RejectRole);
    // Nothing is lost by a key pressed in passing.
    box.setDefaultButton(back);
    // Escape and closing the box count as Go back.
    box.setEscapeButton(back);
    box.exec();
    if (box.clickedButton() == keep)
        return Answer::KeepBeside;
    // Whatever is neither keep nor lose ends as GoBack, so losing the changes takes an explicit
    // click.
    return box.clickedButton() == lose ? Answer::Lose : Answer::GoBack;
}

QString UnsavableChangesQuestion::text(const QString &folder, const QStringList &changes)
{
    // Both values go into one arg call, which fills the places in a single pass: a folder name
    // containing "%2" is not mistaken for the second place.
    return tr("Another window of the program uses the data folder %1, so this window cannot save there. "
              "Lost when it closes: %2.\n\nThey can be kept in new files beside the stored ones, named as "
              "they are with \".conflict\" added; the files of the other window stay as they are.")
        .arg(QDir::toNativeSeparators(folder), changes.join(QStringLiteral(", ")));
}
