#pragma once

#include <QString>
#include <QtGlobal>
#include <qnamespace.h>

class QCoreApplication;

// What the program does before it loads its interface: a catalogue's translator for the system
// locale (English fallback) and the layout direction of the system language.
namespace InterfaceSetup {
void installTranslator(QCoreApplication* application, const QString& catalogue);
Qt::LayoutDirection layoutDirection();
} // namespace InterfaceSetup
