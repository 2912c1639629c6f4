#pragma once

#include <QWidget>

// A fixed gap between rows of the settings: `multiply` times 16 pixels high.
class SettingsSpacer : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsSpacer)
public:
    static constexpr int unit = 16;

    explicit SettingsSpacer(int multiply, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(unit * multiply, unit * multiply);
    }
};
