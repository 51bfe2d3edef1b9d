#pragma once

// Stands in for the desktop's browser: every address the program hands to the desktop, for the
// schemes registered here, is recorded instead of opened.
#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder()
    {
        for (const QString& scheme : schemes()) {
            QDesktopServices::setUrlHandler(scheme, this, "openUrl");
        }
    }

    ~UrlRecorder() override
    {
        for (const QString& scheme : schemes()) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    static QStringList schemes()
    {
        return { QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"), QStringLiteral("ftp"),
            QStringLiteral("mailto"), QStringLiteral("javascript"), QStringLiteral("data"), QStringLiteral("qrc"),
            QStringLiteral("lumatrel") };
    }

    QStringList opened;

public slots:
    void openUrl(const QUrl& url) { opened.append(url.toString()); }
};
