// A link to one test server's management interface, to stage what an untrusted server operator can
// do to a running session: end it, restart it, or send it messages without end. The interface
// serves one link at a time, so a test keeps one only for as long as it needs it.
#pragma once

#include <QLocalSocket>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class ServerManagement
{
public:
    // folder: the testbed's folder; protocol: "udp" or "tcp".
    ServerManagement(QString const& folder, QString const& protocol)
    {
        m_socket.connectToServer(folder + QStringLiteral("/server-%1.mgmt").arg(protocol));
        m_open = m_socket.waitForConnected(10000) && !readLine().isNull(); // the interface's greeting
    }

    ~ServerManagement()
    {
        if (m_open) {
            m_socket.write("quit\n");
            m_socket.waitForBytesWritten(10000);
        }
    }

    bool isOpen() const { return m_open; }

    // Sends one command and returns its answer: the one line of a success or an error, or the lines
    // up to "END".
    QStringList command(QString const& line)
    {
        QStringList answer;
        if (!m_open) {
            return answer;
        }
        m_socket.write(line.toUtf8() + '\n');
        for (;;) {
            QString const text = readLine();
            if (text.isNull()) {
                return answer;
            }
            if (text.startsWith(QLatin1Char('>'))) {
                continue; // a real-time message, not the answer
            }
            answer.append(text);
            if (text.startsWith(QStringLiteral("SUCCESS:")) || text.startsWith(QStringLiteral("ERROR:"))
                || text == QStringLiteral("END")) {
                return answer;
            }
        }
    }

    // The client ids of the sessions the server runs now.
    QStringList clientIds()
    {
        QStringList ids;
        for (QString const& line : command(QStringLiteral("status 3"))) {
            QStringList const fields = line.split(QLatin1Char('\t'));
            // CLIENT_LIST, common name, real address, virtual address, IPv6 address, bytes in and out,
            // connected since (twice), user name, client id
            if (fields.size() > 10 && fields.first() == QStringLiteral("CLIENT_LIST")) {
                ids.append(fields.at(10));
            }
        }
        return ids;
    }

    // Sends the commands one after another, each answered before the next; returns how many succeeded.
    int run(QStringList const& commands)
    {
        int succeeded = 0;
        for (QString const& each : commands) {
            QStringList const answer = command(each);
            succeeded += !answer.isEmpty() && answer.last().startsWith(QStringLiteral("SUCCESS:")) ? 1 : 0;
        }
        return succeeded;
    }

private:
    // The next line without its line end; a null text when none comes in time.
    QString readLine()
    {
        while (!m_socket.canReadLine()) {
            if (!m_socket.waitForReadyRead(10000)) {
                return QString();
            }
        }
        return QString::fromUtf8(m_socket.readLine()).remove(QRegularExpression(QStringLiteral("[\r\n]+$")));
    }

    QLocalSocket m_socket;
    bool m_open = false;
};
