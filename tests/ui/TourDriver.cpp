/*
 * Drives a Qt Quick window for scripted tours by objectName. Each lookup walks the window's visual
 * tree, keeps the last match that is actually showing, and then clicks it, types into it, reads
 * from it or samples its colour. shoot checks every loaded image's decode size and high-density
 * resource first, then grabs and saves the window and records the file path. Problems are counted
 * and logged through fail rather than stopping the tour. setWindow must come before shoot, pixel
 * and the image check, which use the window without checking it.
 */
#include "TourDriver.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <cmath>

// The output folder and its parents are made up front so that every later shoot can save; a folder
// that already exists is fine.
TourDriver::TourDriver(QString outputFolder, QString prefix, QObject* parent)
    : QObject(parent)
    , outputFolder(std::move(outputFolder))
    , prefix(std::move(prefix))
{
    QDir().mkpath(this->outputFolder);
}

namespace {

// Parents are visited before their children, depth first, so found is in tree order; find relies
// on that order when it keeps the last match.
template<typename Predicate> void collect(QQuickItem* item, Predicate const& wanted, QList<QQuickItem*>& found)
{
    if (wanted(item))
        found << item;
    for (QQuickItem* child : item->childItems())
        collect(child, wanted, found);
}

void collect(QQuickItem* item, const QString& objectName, QList<QQuickItem*>& found)
{
    const auto named = [&objectName](QQuickItem* candidate) { return candidate->objectName() == objectName; };
    collect(item, named, found);
}

// Compared with the Image's status property, read as an int.
constexpr int imageReady = 1; // Image.Ready

// The resource Qt picks for a resource image on a screen of twice the density: "a.png" -> "a@2x.png".
QString highDensityVariant(const QUrl& source)
{
    const QString path = source.path();
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return QStringLiteral(":") + path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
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
        // Hidden, fully transparent or zero-width matches are skipped, and among the rest the last
        // in tree order wins.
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
    // The item's centre in scene coordinates: an item 100x40 at scene (10, 20) gives (60, 40).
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
    // An item with an "editor" property gets the text set on that inner item instead of on itself.
    QQuickItem* field = item->property("editor").value<QQuickItem*>();
    if (!field)
        field = item;
    // Focus is taken before the text changes, as it would be when a user types.
    field->forceActiveFocus();
    field->setProperty("text", text);
    return true;
}

bool TourDriver::isShown(const QString& objectName) const
{
    return find(objectName) != nullptr;
}

bool TourDriver::exists(const QString& objectName) const
{
    // Visibility is ignored here, unlike isShown.
    QList<QQuickItem*> items;
    if (window)
        collect(window->contentItem(), objectName, items);
    return !items.isEmpty();
}

// An image's sourceSize is what it was decoded at: the size its view asks for, or else the pixels
// of the file Qt picked for the screen. Downloaded images (banner, platform links) come in one
// size only, so they only get the size check.
void TourDriver::checkImageSizes()
{
    // Converts painted sizes, which are logical, into device pixels so they compare with the
    // decoded pixels.
    const qreal ratio = window->effectiveDevicePixelRatio();
    QList<QQuickItem*> images;
    const auto isImage = [](QQuickItem* item) { return item->inherits("QQuickImage"); };
    collect(window->contentItem(), isImage, images);
    for (QQuickItem* image : images) {
        const bool ready = image->property("status").toInt() == imageReady;
        // Images not yet loaded, hidden or of zero size are skipped.
        if (!ready || !image->isVisible() || image->width() <= 0 || image->height() <= 0)
            continue;
        const QUrl source = image->property("source").toUrl();
        const QSize decoded = image->property("sourceSize").toSize();
        const double shownWidth = image->property("paintedWidth").toDouble() * ratio;
        const double shownHeight = image->property("paintedHeight").toDouble() * ratio;
        // One pixel of slack above the rounded-up shown size: painted width 50 at ratio 2 allows
        // up to 101 decoded pixels, and 102 fails.
        if (decoded.width() > std::ceil(shownWidth) + 1 || decoded.height() > std::ceil(shownHeight) + 1) {
            fail(QStringLiteral("%1 is decoded at %2x%3 pixels and shown at %4x%5")
                     .arg(source.toString())
                     .arg(decoded.width())
                     .arg(decoded.height())
                     .arg(shownWidth)
                     .arg(shownHeight));
        }
        const bool resourceBitmap
            = source.scheme() == QStringLiteral("qrc") && source.path().endsWith(QStringLiteral(".png"));
        // Only on a screen with ratio above 1, and only for bitmaps in the resources.
        if (ratio > 1 && resourceBitmap && !QFile::exists(highDensityVariant(source)))
            fail(QStringLiteral("%1 has no variant for a high-density screen").arg(source.toString()));
    }
}

QString TourDriver::shoot(const QString& name)
{
    // The images are checked before the grab, so any failure belongs to this screenshot.
    checkImageSizes();
    const QImage image = window->grabWindow();
    const QString path = QDir(outputFolder).filePath(prefix + name + QStringLiteral(".png"));
    // Even when saving fails, the path is still recorded and returned.
    if (!image.save(path))
        fail(QStringLiteral("cannot save %1").arg(path));
    saved << path;
    return path;
}

// x and y are the window's own coordinates; the grabbed image may have more pixels than those.
QString TourDriver::pixel(int x, int y) const
{
    const QImage image = window->grabWindow();
    // The grab can be larger than the window: a window 800 wide grabbed at 1600 gives ratio 2, so
    // (10, 5) reads the image at (20, 10).
    const qreal ratio = qreal(image.width()) / window->width();
    // The colour comes back as "#RRGGBB" in upper case.
    return image.pixelColor(int(x * ratio), int(y * ratio)).name(QColor::HexRgb).toUpper();
}

QString TourDriver::pixelOf(const QString& objectName) const
{
    QQuickItem* item = find(objectName);
    // An item that is not found gives an empty string and counts no failure.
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
    // The x of the item's top-left corner in the window, or -1 when no visible item matches.
    return item ? item->mapToScene(QPointF(0, 0)).x() : -1;
}

void TourDriver::expect(bool condition, const QString& message)
{
    // A false condition only counts a failure; the tour goes on.
    if (!condition)
        fail(message);
}

void TourDriver::fail(const QString& message)
{
    // failures() reports this count, and noquote keeps the message free of added quotes in the
    // log.
    ++failureCount;
    qWarning().noquote() << "TOUR FAILURE:" << message;
}
