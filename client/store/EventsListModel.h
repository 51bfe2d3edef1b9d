#pragma once

#include "EventModel.h"

#include <QAbstractListModel>
#include <vector>

// The event log of the current run, shown by the log screen: VPN messages, errors and application
// states, oldest first. It lives in memory only and grows until it is cleared.
class EventsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum EventRoles
    {
        UidRole = Qt::UserRole + 1,
        TimeRole,
        TitleRole,
        IsErrorRole,
        IsImportantRole,
    };
    Q_ENUM(EventRoles)

    explicit EventsListModel(QObject* parent = nullptr);
    ~EventsListModel() override;

    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Virtual so that a test of the client core can watch what it reports.
    virtual void message(QString const& text);
    virtual void error(QString const& text);
    virtual void result(QString const& text);

    void clear();

private:
    void append(QString const& text, bool isError, bool isImportant);

    std::vector<EventModel> events;
};
