#pragma once

// Kinds of page tool bar.
enum ToolBarWidgetType {
    EmptyToolBar = 1,
    InstrumentSelectionToolBar = 2,
    StdTopLineToolBar = 3,
};
