// A copy of a built program that any user may run. Tests that drop to another user (uid 65534)
// run the copy: the build folder may lie where only its owner may enter (a checkout under a 0700
// home, as in a packager's chroot), and then the other user could not even start the original.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

class ProgramCopyForAnyUser
{
public:
    explicit ProgramCopyForAnyUser(QString const& program)
        : m_folder(QStringLiteral("/tmp/lumatrel-program-XXXXXX"))
    {
        QString const copy = m_folder.filePath(QFileInfo(program).fileName());
        QFile::Permissions const anyoneRuns = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        if (m_folder.isValid() && QFile::setPermissions(m_folder.path(), anyoneRuns) && QFile::copy(program, copy)
            && QFile::setPermissions(copy, anyoneRuns)) {
            m_path = copy;
        }
    }

    // Empty when the copy could not be made.
    QString path() const { return m_path; }

private:
    QTemporaryDir m_folder;
    QString m_path;
};
