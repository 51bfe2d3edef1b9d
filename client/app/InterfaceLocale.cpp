/*
 * Loads the translations for the system locale and picks the matching layout direction.
 * installTranslator tries the locale's catalogue in the resources first, then the plain one, and
 * deletes the translator when neither loads. layoutDirectionFor maps a fixed list of languages to
 * right-to-left.
 */
#include "InterfaceLocale.h"

#include <QGuiApplication>
#include <QTranslator>

void InterfaceLocale::applySystemLocale(QCoreApplication* application)
{
    const QLocale system = QLocale::system();
    // Qt searches the most recently installed translator first, so a string in both catalogues
    // takes vpnlibrary's text.
    installTranslator(application, QStringLiteral("vpnclient"), system);
    installTranslator(application, QStringLiteral("vpnlibrary"), system);
    QGuiApplication::setLayoutDirection(layoutDirectionFor(system.language()));
}

QTranslator* InterfaceLocale::installTranslator(
    QCoreApplication* application, const QString& catalogue, const QLocale& locale)
{
    auto* translator = new QTranslator(application);
    if (translator->load(locale, catalogue, QStringLiteral("_"), QStringLiteral(":/"), QStringLiteral(".qm"))
        || translator->load(QStringLiteral(":/") + catalogue + QStringLiteral(".qm"))) {
        QCoreApplication::installTranslator(translator);
        return translator;
    }
    delete translator;
    return nullptr;
}

Qt::LayoutDirection InterfaceLocale::layoutDirectionFor(QLocale::Language language)
{
    switch (language) {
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
