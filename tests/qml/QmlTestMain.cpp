#include <QtQuickTest>

// Every tst_*.qml file of this folder, run by QuickTest; the views find their images and fonts
// in the resources linked into this program.
QUICK_TEST_MAIN(lumatrel_qml)
