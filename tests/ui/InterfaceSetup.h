#pragma once

#include <QtGlobal>
#include <qnamespace.h>

class QCoreApplication;

// What the program does before it loads its interface: the "vpnclient" translator for the system
// locale (English fallback) and the layout direction of the system language.
namespace InterfaceSetup {
void installTranslator(QCoreApplication* application);
Qt::LayoutDirection layoutDirection();
} // namespace InterfaceSetup
