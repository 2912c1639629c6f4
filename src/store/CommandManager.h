#pragma once

#include <QObject>

// The channel between the menu's "Save Changes" command and the editors' action
// bars. Both streams are pass-through: a value reaches, synchronously and in sending
// order, whoever is connected at that moment, and is then forgotten.
class CommandManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandManager)
public:
    explicit CommandManager(QObject *parent = nullptr) : QObject(parent) {}

    void sendItemCanBeSaved(bool canBeSaved) { Q_EMIT itemCanBeSaved(canBeSaved); }
    void sendSaveItem() { Q_EMIT saveItem(); }

Q_SIGNALS:
    // Whether the record shown in an editor can be saved now (sent by an action bar).
    void itemCanBeSaved(bool canBeSaved);
    // The request to save the record now (sent by the menu command).
    void saveItem();
};
