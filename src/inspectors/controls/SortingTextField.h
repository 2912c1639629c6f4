#pragma once

#include <QLineEdit>

#include <optional>

// What a number field holds: "Order" or "Opening Year".
class SortingType
{
public:
    enum Value { order, opening };

    constexpr SortingType(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // "Order", "Opening Year".
    QString stringValue() const;
    static std::optional<SortingType> fromString(const QString &text);

private:
    Value m_value;
};

// A whole-number field ("Order", "Opening Year"). The value is taken when the edit
// is committed (Return or leaving the field), not per keystroke: text that reads as
// a whole number becomes the value; anything else ("abc", "3.7", a number too large)
// leaves the value unchanged and the text returns to it. Numbers show without
// grouping ("1998", "-3").
class SortingTextField : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SortingTextField)
public:
    explicit SortingTextField(SortingType sortingType, QWidget *parent = nullptr);

    qint64 value() const { return m_value; }
    // Shows a value (no signal); drops uncommitted text.
    void setValue(qint64 value);

    static QString format(qint64 value);
    // The whole number a text stands for, or none.
    static std::optional<qint64> parse(const QString &text);

Q_SIGNALS:
    // The user committed a new value.
    void valueCommitted(qint64 value);

private:
    void commit();

    qint64 m_value = 0;
};
