#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

class QCoreApplication;
class QTranslator;

// The language the interface speaks and the side it reads from, set before it loads. The program
// and the window tours that photograph it share these, so the tours show what the program shows.
class InterfaceLocale
{
public:
    // Both catalogues for the system locale, then the system language's layout direction.
    static void applySystemLocale(QCoreApplication* application);

    // Installs the translator of `catalogue` (":/<catalogue>_<language>.qm") for `locale`, falling
    // back to the plain catalogue (English); nothing is installed when neither loads. The
    // translator is a child of `application`; null when none was installed.
    static QTranslator* installTranslator(
        QCoreApplication* application, const QString& catalogue, const QLocale& locale);

    // Right-to-left languages mirror the interface.
    static Qt::LayoutDirection layoutDirectionFor(QLocale::Language language);
};
