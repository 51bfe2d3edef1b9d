// Stands in for another local user in the tests of the guard. Run under that user's id, it makes
// what such a user could make before the program starts, and keeps it until its standard input
// closes:
//   --semaphore=KEY      a System V semaphore with the count 0 under a Qt key
//   --shared-memory=KEY  a System V shared memory segment under a Qt key
//   --folder=PATH        a folder everyone may write to
//   --file=PATH          a file everyone may write to, held under an exclusive flock
// It prints "ready" once all is in place, or "failed: <argument>" and ends with 1.
#include <QCoreApplication>
#include <QFile>
#include <QSharedMemory>
#include <QSocketNotifier>
#include <QSystemSemaphore>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool makeOpenFolder(QString const& path)
{
    QByteArray const name = QFile::encodeName(path);
    return ::mkdir(name.constData(), 0777) == 0 && ::chmod(name.constData(), 0777) == 0;
}

// The descriptor stays open, and with it the lock, until the process ends.
bool makeLockedFile(QString const& path)
{
    int const descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0666);
    return descriptor >= 0 && ::fchmod(descriptor, 0666) == 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::vector<std::unique_ptr<QSystemSemaphore>> semaphores;
    std::vector<std::unique_ptr<QSharedMemory>> segments;
    for (QString const& argument : application.arguments().mid(1)) {
        QString const value = argument.section(QLatin1Char('='), 1);
        bool made = false;
        if (argument.startsWith(QLatin1String("--semaphore="))) {
            semaphores.push_back(std::make_unique<QSystemSemaphore>(value, 0, QSystemSemaphore::Create));
            made = semaphores.back()->error() == QSystemSemaphore::NoError;
        } else if (argument.startsWith(QLatin1String("--shared-memory="))) {
            segments.push_back(std::make_unique<QSharedMemory>(value));
            made = segments.back()->create(8);
        } else if (argument.startsWith(QLatin1String("--folder="))) {
            made = makeOpenFolder(value);
        } else if (argument.startsWith(QLatin1String("--file="))) {
            made = makeLockedFile(value);
        }
        if (!made) {
            std::printf("failed: %s\n", qPrintable(argument));
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            application.quit();
        }
    });
    return application.exec();
}
