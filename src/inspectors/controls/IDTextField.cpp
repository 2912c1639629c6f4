/*
 * Shows an identifier together with a separate status cell holding the verdict symbol and, in
 * creating mode, a button that generates a new identifier. Typing and the button both end in
 * idEdited, while setID() changes the text without it. The verdict comes in from outside through
 * setValid(). A tooltip on the field depends on the text, the stored identifier and the context,
 * and is worked out again when either of the first two changes.
 */
#include "inspectors/controls/IDTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QUuid>

namespace {

// The check and cross points below are fixed numbers for a side of 18, with the cross centred on
// (9, 9); another side needs new points.
constexpr int symbolSide = 18;

// A filled disc with a white check (valid) or cross (invalid).
QPixmap statusPixmap(bool valid, qreal ratio)
{
    // The pixmap is sized in device pixels but painted in logical ones: at ratio 2 it is 36 pixels
    // wide, and the drawing still uses 0 to 18.
    QPixmap pixmap(QSize(symbolSide, symbolSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(valid ? QColor(0x34, 0xC7, 0x59) : QColor(0xFF, 0x3B, 0x30));
    painter.drawEllipse(QRectF(1, 1, symbolSide - 2, symbolSide - 2));
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (valid) {
        QPainterPath check;
        check.moveTo(5.5, 9.5);
        check.lineTo(8, 12);
        check.lineTo(12.5, 6.5);
        painter.drawPath(check);
    } else {
        painter.drawLine(QPointF(6.5, 6.5), QPointF(11.5, 11.5));
        painter.drawLine(QPointF(11.5, 6.5), QPointF(6.5, 11.5));
    }
    return pixmap;
}

} // namespace

// The status widget is a child of `parent`, not of this field, so it can sit in a grid cell of its
// own.
IDTextField::IDTextField(const QString &title, EditingContext context, QWidget *parent)
    : QLineEdit(parent)
    , m_status(new QWidget(parent))
    , m_symbol(new QLabel(m_status))
    , m_context(context)
{
    setObjectName(QStringLiteral("idField"));
    setPlaceholderText(title);
    setAccessibleName(title);
    m_status->setObjectName(QStringLiteral("idStatus"));
    auto *layout = new QHBoxLayout(m_status);
    layout->setContentsMargins(0, 0, 0, 0);
    m_symbol->setObjectName(QStringLiteral("idStatusSymbol"));
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    if (context == EditingContext::creating) {
        m_generate = new QToolButton(m_status);
        m_generate->setObjectName(QStringLiteral("generateIDButton"));
        m_generate->setText(tr("Generate new ID"));
        m_generate->setToolTip(tr("Generate new ID"));
        m_generate->setAccessibleName(tr("Generate new ID"));
        m_generate->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
        // Without a themed icon the button would be blank, so it falls back to its text.
        m_generate->setToolButtonStyle(m_generate->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        layout->addWidget(m_generate, 0, Qt::AlignVCenter);
        connect(m_generate, &QToolButton::clicked, this, [this] {
            const QString id = newID();
            // setText() does not raise textEdited, so the new identifier has to be reported by
            // hand.
            setText(id);
            Q_EMIT idEdited(id);
        });
    }
    layout->addStretch();
    // setValid() returns early on an unchanged value; starting from false makes the next call draw
    // the first symbol.
    m_valid = false;
    setValid(true);
    connect(this, &QLineEdit::textEdited, this, &IDTextField::idEdited);
    // textChanged also covers setID() and the generate button, which textEdited would miss.
    connect(this, &QLineEdit::textChanged, this, &IDTextField::showCopyTip);
}

void IDTextField::setID(const QString &id)
{
    if (text() != id) {
        setText(id);
        setCursorPosition(0); // the start of a long identifier shows
    }
}

void IDTextField::setStoredID(const QString &id)
{
    m_storedID = id;
    // The text may be unchanged here, so no textChanged would bring the tooltip up to date.
    showCopyTip();
}

void IDTextField::showCopyTip()
{
    const bool copy = m_context == EditingContext::updating && !m_storedID.isEmpty() && text() != m_storedID;
    setToolTip(copy ? copyText(m_storedID) : QString());
}

QString IDTextField::copyText(const QString &storedID)
{
    return tr("Saving stores a copy under this identifier; the record under \u201C%1\u201D stays as it is.")
        .arg(storedID);
}

void IDTextField::setValid(bool valid)
{
    if (m_valid == valid)
        return;
    m_valid = valid;
    m_symbol->setPixmap(statusPixmap(valid, devicePixelRatioF()));
    m_symbol->setToolTip(valid ? validText() : invalidText());
    m_symbol->setAccessibleName(valid ? validText() : invalidText());
}

QString IDTextField::validText()
{
    return tr("ID is valid");
}

QString IDTextField::invalidText()
{
    return tr("ID is already used or invalid");
}

QString IDTextField::newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
