#pragma once

#include <functional>

class QLineEdit;

// The text of a number field while the operator works in it.
namespace operatorEntry {

// Runs show, which may put another text into the field (a refreshed value), and gives the
// field back what the operator had typed or selected there: text, cursor, selection and
// modified mark. The value under the text is show's; a text the field refuses at commit
// falls back to it.
void showUnderEdit(QLineEdit *edit, const std::function<void()> &show);
// Runs show: under the operator's text (showUnderEdit) while the field is being edited,
// plainly otherwise. What counts as being edited is the field's owner's to tell.
void showKeepingEdit(QLineEdit *edit, bool beingEdited, const std::function<void()> &show);

} // namespace operatorEntry
