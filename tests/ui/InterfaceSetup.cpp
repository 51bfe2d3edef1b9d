/*
 * Loads a translation catalogue from the resources for the system locale, with a plain fallback,
 * and tells which layout direction the system language uses.
 */
#include "InterfaceSetup.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace InterfaceSetup {

void installTranslator(QCoreApplication* application, const QString& catalogue)
{
    auto* translator = new QTranslator(application);
    // The locale-specific files are tried first; for catalogue "app" in a French locale, names
    // such as ":/app_fr_FR.qm" and then ":/app_fr.qm". If none exists, ":/app.qm" is tried. If
    // neither loads, nothing is installed and the translator stays a child of the application.
    if (translator->load(QLocale::system(), catalogue, QStringLiteral("_"), QStringLiteral(":/"), QStringLiteral(".qm"))
        || translator->load(QStringLiteral(":/") + catalogue + QStringLiteral(".qm")))
        QCoreApplication::installTranslator(translator);
}

Qt::LayoutDirection layoutDirection()
{
    // Only the languages listed here give RightToLeft; every other language gives LeftToRight.
    switch (QLocale::system().language()) {
    case QLocale::Arabic:
    case QLocale::Aramaic:
    case QLocale::Divehi:
    case QLocale::Hausa:
    case QLocale::Hebrew:
    case QLocale::Kashmiri:
    case QLocale::Kurdish:
    case QLocale::Pashto:
    case QLocale::Persian:
    case QLocale::Urdu:
    case QLocale::Yiddish:
        return Qt::RightToLeft;
    default:
        return Qt::LeftToRight;
    }
}

} // namespace InterfaceSetup
