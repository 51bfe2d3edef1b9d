#include "TourDriver.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

TourDriver::TourDriver(QString outputFolder, QString prefix, QObject* parent)
    : QObject(parent)
    , outputFolder(std::move(outputFolder))
    , prefix(std::move(prefix))
{
    QDir().mkpath(this->outputFolder);
}

namespace {

void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found)
{
    if (item->objectName() == objectName)
        found << item;
    for (QQuickItem* child : item->childItems())
        collect(child, objectName, found);
}

} // namespace

// Walks the visual tree (list delegates have no QObject parent). A replaced screen stays alive
// during its exit slide: the last visible match is the current one.
QQuickItem* TourDriver::find(const QString& objectName) const
{
    if (!window)
        return nullptr;
    QList<QQuickItem*> items;
    collect(window->contentItem(), objectName, items);
    QQuickItem* found = nullptr;
    for (QQuickItem* item : items) {
        if (item->isVisible() && item->opacity() > 0 && item->width() > 0)
            found = item;
    }
    return found;
}

bool TourDriver::click(const QString& objectName)
{
    QQuickItem* item = find(objectName);
    if (!item) {
        fail(QStringLiteral("no visible item named %1").arg(objectName));
        return false;
    }
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

bool TourDriver::type(const QString& objectName, const QString& text)
{
    QQuickItem* item = find(objectName);
    if (!item) {
        fail(QStringLiteral("no visible field named %1").arg(objectName));
        return false;
    }
    QQuickItem* field = item->property("editor").value<QQuickItem*>();
    if (!field)
        field = item;
    field->forceActiveFocus();
    field->setProperty("text", text);
    return true;
}

bool TourDriver::isShown(const QString& objectName) const
{
    return find(objectName) != nullptr;
}

QString TourDriver::shoot(const QString& name)
{
    const QImage image = window->grabWindow();
    const QString path = QDir(outputFolder).filePath(prefix + name + QStringLiteral(".png"));
    if (!image.save(path))
        fail(QStringLiteral("cannot save %1").arg(path));
    saved << path;
    return path;
}

QString TourDriver::pixel(int x, int y) const
{
    return window->grabWindow().pixelColor(x, y).name(QColor::HexRgb).toUpper();
}

QString TourDriver::pixelOf(const QString& objectName) const
{
    QQuickItem* item = find(objectName);
    if (!item)
        return QString();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    return pixel(int(centre.x()), int(centre.y()));
}

QString TourDriver::textOf(const QString& objectName) const
{
    QQuickItem* item = find(objectName);
    return item ? item->property("text").toString() : QString();
}

QVariant TourDriver::valueOf(const QString& objectName, const QString& property) const
{
    QQuickItem* item = find(objectName);
    return item ? item->property(property.toUtf8().constData()) : QVariant();
}

double TourDriver::sceneX(const QString& objectName) const
{
    QQuickItem* item = find(objectName);
    return item ? item->mapToScene(QPointF(0, 0)).x() : -1;
}

void TourDriver::expect(bool condition, const QString& message)
{
    if (!condition)
        fail(message);
}

void TourDriver::fail(const QString& message)
{
    ++failureCount;
    qWarning().noquote() << "TOUR FAILURE:" << message;
}
