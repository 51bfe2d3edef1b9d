#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>

class QQuickWindow;
class QQuickItem;

// Walks a tour of the interface step by step: each step runs a script function, waits for the
// interface to settle, and saves a screenshot of the window. Scripts click items by objectName.
// With every screenshot it checks the images shown: none decodes more pixels than the window
// shows of it, and on a high-density screen each is drawn from an image made for that density.
class TourDriver : public QObject
{
    Q_OBJECT

public:
    TourDriver(QString outputFolder, QString prefix, QObject* parent = nullptr);

    void setWindow(QQuickWindow* window) { this->window = window; }

    Q_INVOKABLE bool click(const QString& objectName);
    Q_INVOKABLE bool type(const QString& objectName, const QString& text);
    Q_INVOKABLE bool isShown(const QString& objectName) const;
    // Whether an item of that name exists at all, shown or not.
    Q_INVOKABLE bool exists(const QString& objectName) const;
    Q_INVOKABLE QString shoot(const QString& name);
    Q_INVOKABLE QString pixel(int x, int y) const;
    Q_INVOKABLE QString pixelOf(const QString& objectName) const;
    Q_INVOKABLE QString textOf(const QString& objectName) const;
    Q_INVOKABLE QVariant valueOf(const QString& objectName, const QString& property) const;
    Q_INVOKABLE double sceneX(const QString& objectName) const;
    Q_INVOKABLE void expect(bool condition, const QString& message);
    Q_INVOKABLE void fail(const QString& message);

    int failures() const { return failureCount; }
    QStringList screenshots() const { return saved; }

private:
    QQuickItem* find(const QString& objectName) const;
    void checkImageSizes();

    QQuickWindow* window = nullptr;
    QString outputFolder;
    QString prefix;
    QStringList saved;
    int failureCount = 0;
};
