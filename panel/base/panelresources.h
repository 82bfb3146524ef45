#pragma once

// Registers the compiled resource tree (icons, images, style sheets). The tree lives in a
// static library, whose resource initialiser the linker drops unless it is referenced:
// the program calls this once after the QApplication exists, tests that use resources
// too. Repeated calls do nothing.
void initPanelResources();
