/*
 * Holds a constant table of source texts, each with the translation context and the disambiguation
 * that belong to it. Nothing here translates or changes anything. The table serves two readers:
 * lupdate scans the macros in the source text, and compiled code can walk the rows and pass the
 * three strings of each to QCoreApplication::translate. Both work only while the strings match,
 * character for character, what Qt itself passes to its translation functions, because a
 * translator finds a text by its content and not by its place in the table.
 */
#pragma once

#include <QtGlobal>

// Texts of Qt's own buttons, dialogs and edit menus that the operator meets: the standard
// dialog buttons (under a plain X server and under GNOME), the file and colour dialogs, the
// context menus of text fields and spin boxes. Qt looks them up in its own contexts through
// every installed translator, so listing them here lets lupdate keep their Russian in the GUI
// catalogue, and the program ships no Qt catalogue of its own.
struct QtOwnText
{
    // Repeats the first argument of the macro in the same row. The macro drops that argument when
    // it is compiled, so without this field the context would be known to lupdate alone. The two
    // must agree: if they differ, the code still compiles, but the catalogue files the text under
    // one context while the row names another. The same text can need several rows, as "&Undo"
    // does under QLineEdit and under QWidgetTextControl, since a translation in one context does
    // not serve the other.
    const char *context;
    // Nested because QT_TRANSLATE_NOOP3 expands to a braced pair of text and comment, which has to
    // initialise a single member. For example, the row for "Folder" becomes {"QFileDialog",
    // {"Folder", "All other platforms"}}. With source and comment placed directly beside context,
    // that inner pair would have to initialise one pointer, and the rows would not compile. The
    // order of the two members follows the macro as well: text first, comment second.
    struct
    {
        // The English text is the lookup key, so the ampersand that marks the shortcut letter, the
        // line breaks, the HTML tags and the punctuation are all part of it. "&Open" and "Open"
        // under QFileDialog are thus two separate entries, and merging them would leave one
        // without a translation. Placeholders such as %1 are filled in after the lookup: a
        // translation has to keep them, and "Cursor at %1, %2" needs both. A text split over
        // several literals, like the last row's, is joined by the compiler into one key.
        const char *source;
        // The disambiguation is the third part of the key and tells apart equal texts within one
        // context. It is not a free note for translators: rewording "All other platforms" in the
        // "Folder" or "Type" row would file the translation under a key that a lookup with the old
        // wording does not match.
        const char *comment;
    } text;
};

// As an inline variable the table may be defined in a header that several sources include, and
// they all share one array; this needs C++17. The rows hold only pointers to string literals, so
// the data needs no code at start-up and lives as long as the program. The array's length comes
// from its rows, so adding one needs no count to be changed. The arguments of each macro must stay
// plain literals, because lupdate reads the source without running it and cannot follow a
// variable. The grouping by dialog only helps reading.
inline const QtOwnText qtOwnTexts[] = {
    // Standard buttons of message boxes, input dialogs and button boxes.
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "OK", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Save", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Save All", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Open", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "&Yes", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Yes to &All", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "&No", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "N&o to All", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Abort", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Retry", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Ignore", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Close", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Cancel", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Discard", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Help", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Apply", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Reset", "")},
    {"QPlatformTheme", QT_TRANSLATE_NOOP3("QPlatformTheme", "Restore Defaults", "")},
    {"QGnomeTheme", QT_TRANSLATE_NOOP3("QGnomeTheme", "&OK", "")},
    {"QGnomeTheme", QT_TRANSLATE_NOOP3("QGnomeTheme", "&Save", "")},
    {"QGnomeTheme", QT_TRANSLATE_NOOP3("QGnomeTheme", "&Cancel", "")},
    {"QGnomeTheme", QT_TRANSLATE_NOOP3("QGnomeTheme", "&Close", "")},
    {"QGnomeTheme", QT_TRANSLATE_NOOP3("QGnomeTheme", "Close without Saving", "")},

    // Context menus of text fields, text panes and spin boxes.
    {"QLineEdit", QT_TRANSLATE_NOOP3("QLineEdit", "&Undo", "")},
    {"QLineEdit", QT_TRANSLATE_NOOP3("QLineEdit", "&Redo", "")},
    {"QLineEdit", QT_TRANSLATE_NOOP3("QLineEdit", "Cu&t", "")},
    {"QLineEdit", QT_TRANSLATE_NOOP3("QLineEdit", "&Copy", "")},
    {"QLineEdit", QT_TRANSLATE_NOOP3("QLineEdit", "&Paste", "")},
    {"QLineEdit", QT_TRANSLATE_NOOP3("QLineEdit", "Delete", "")},
    {"QLineEdit", QT_TRANSLATE_NOOP3("QLineEdit", "Select All", "")},
    {"QWidgetTextControl", QT_TRANSLATE_NOOP3("QWidgetTextControl", "&Undo", "")},
    {"QWidgetTextControl", QT_TRANSLATE_NOOP3("QWidgetTextControl", "&Redo", "")},
    {"QWidgetTextControl", QT_TRANSLATE_NOOP3("QWidgetTextControl", "Cu&t", "")},
    {"QWidgetTextControl", QT_TRANSLATE_NOOP3("QWidgetTextControl", "&Copy", "")},
    {"QWidgetTextControl", QT_TRANSLATE_NOOP3("QWidgetTextControl", "Copy &Link Location", "")},
    {"QWidgetTextControl", QT_TRANSLATE_NOOP3("QWidgetTextControl", "&Paste", "")},
    {"QWidgetTextControl", QT_TRANSLATE_NOOP3("QWidgetTextControl", "Delete", "")},
    {"QWidgetTextControl", QT_TRANSLATE_NOOP3("QWidgetTextControl", "Select All", "")},
    {"QAbstractSpinBox", QT_TRANSLATE_NOOP3("QAbstractSpinBox", "&Select All", "")},
    {"QAbstractSpinBox", QT_TRANSLATE_NOOP3("QAbstractSpinBox", "&Step up", "")},
    {"QAbstractSpinBox", QT_TRANSLATE_NOOP3("QAbstractSpinBox", "Step &down", "")},

    // The colour dialog of traces and channels.
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "Hu&e:", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "&Sat:", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "&Val:", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "&Red:", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "&Green:", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "Bl&ue:", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "A&lpha channel:", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "&HTML:", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "Select Color", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "&Basic colors", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "&Custom colors", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "&Add to Custom Colors", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "&Pick Screen Color", "")},
    {"QColorDialog", QT_TRANSLATE_NOOP3("QColorDialog", "Cursor at %1, %2\nPress ESC to cancel", "")},

    // The file dialog of calibration data, cable data and calibration kits.
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Look in:", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Back", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Forward", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Parent Directory", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Create New Folder", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "List View", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Detail View", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "File &name:", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Files of type:", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Directory:", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "&Open", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "&Save", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "&Choose", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "&Rename", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "&Delete", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Show &hidden files", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "&New Folder", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "New Folder", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Recent Places", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Go back", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Go forward", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Go to the parent directory", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Create a New Folder", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Change to list view mode", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Change to detail view mode", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Open", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Save As", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Find Directory", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "All Files (*)", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Sidebar", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Files", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Are you sure you want to delete '%1'?", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "%1 already exists.\nDo you want to replace it?", "")},
    {"QFileDialog",
     QT_TRANSLATE_NOOP3("QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
                        "")},
    {"QFileDialog",
     QT_TRANSLATE_NOOP3("QFileDialog",
                        "%1\nDirectory not found.\nPlease verify the correct directory name was given.", "")},
    {"QFileDialog",
     QT_TRANSLATE_NOOP3("QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Could not delete directory.", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "%1 File", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "File", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Folder", "All other platforms")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Drive", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Shortcut", "")},
    {"QFileDialog", QT_TRANSLATE_NOOP3("QFileDialog", "Unknown", "")},
    {"QFileSystemModel", QT_TRANSLATE_NOOP3("QFileSystemModel", "Name", "")},
    {"QFileSystemModel", QT_TRANSLATE_NOOP3("QFileSystemModel", "Size", "")},
    {"QFileSystemModel", QT_TRANSLATE_NOOP3("QFileSystemModel", "Type", "All other platforms")},
    {"QFileSystemModel", QT_TRANSLATE_NOOP3("QFileSystemModel", "Date Modified", "")},
    {"QFileSystemModel", QT_TRANSLATE_NOOP3("QFileSystemModel", "Invalid filename", "")},
    {"QFileSystemModel",
     QT_TRANSLATE_NOOP3(
         "QFileSystemModel",
         "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no "
         "punctuation marks.",
         "")},
};
