/*
 * Saves a line edit's text, cursor, selection and modified mark around a callback that may
 * overwrite them.
 */
#include "controls/operatorentry.h"

#include <QLineEdit>

namespace operatorEntry {

void showUnderEdit(QLineEdit *edit, const std::function<void()> &show)
{
    const QString text = edit->text();
    const bool modified = edit->isModified();
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectedText().size();
    show();
    if (edit->text() != text)
        edit->setText(text);
    // Must follow setText(), which clears the modified mark.
    edit->setModified(modified);
    // Three characters selected leftwards from 5 to 2 give setSelection(5, -3), which leaves the
    // cursor at 2 again.
    if (selectionLength == 0) {
        edit->setCursorPosition(cursor);
    } else if (cursor == selectionStart) {
        // Selected leftwards: the cursor stays at the selection's start.
        edit->setSelection(selectionStart + selectionLength, -selectionLength);
    } else {
        edit->setSelection(selectionStart, selectionLength);
    }
}

void showKeepingEdit(QLineEdit *edit, bool beingEdited, const std::function<void()> &show)
{
    if (beingEdited)
        showUnderEdit(edit, show);
    else
        show();
}

} // namespace operatorEntry
