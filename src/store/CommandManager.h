#pragma once

#include <QObject>

// The channel between the menu's "Save Changes" command and the editors' action
// bars. Both streams are pass-through: a value reaches, synchronously and in sending
// order, whoever is connected at that moment. The channel keeps only the last value
// sent on itemCanBeSaved: the one application-wide state of "Save Changes", from
// which a window opened later starts.
class CommandManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandManager)
public:
    explicit CommandManager(QObject *parent = nullptr) : QObject(parent) {}

    void sendItemCanBeSaved(bool canBeSaved)
    {
        m_lastItemCanBeSaved = canBeSaved;
        Q_EMIT itemCanBeSaved(canBeSaved);
    }
    void sendSaveItem() { Q_EMIT saveItem(); }

    // The last value sent on itemCanBeSaved; false before the first.
    bool lastItemCanBeSaved() const { return m_lastItemCanBeSaved; }

Q_SIGNALS:
    // Whether the record shown in an editor can be saved now (sent by an action bar).
    void itemCanBeSaved(bool canBeSaved);
    // The request to save the record now (sent by the menu command).
    void saveItem();

private:
    bool m_lastItemCanBeSaved = false;
};
