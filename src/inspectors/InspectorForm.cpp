#include "inspectors/InspectorForm.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>

namespace {

// Wheel events on their way to a value control inside a form (or to the text of an
// editable one) go on to the control's parents instead, so the form's scroll area
// receives them. One filter for the application, installed with the first form.
class FormWheelGuard : public QObject
{
public:
    using QObject::QObject;

    static void install()
    {
        static FormWheelGuard *const guard = [] {
            auto *filter = new FormWheelGuard(qApp);
            qApp->installEventFilter(filter);
            return filter;
        }();
        Q_UNUSED(guard)
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() || (!holdsValue(widget) && !holdsValue(widget->parentWidget())))
            return false;
        for (QWidget *parent = widget->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget()) {
            if (qobject_cast<AdaptiveScrollArea *>(parent)) {
                // Not accepted: the application hands it to the next parent.
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    // A control whose value the wheel would change. (A scroll bar is a slider too,
    // but scrolling is what it is for.)
    static bool holdsValue(const QWidget *widget)
    {
        return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
               || (qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget));
    }
};

} // namespace

InspectorForm::InspectorForm(QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setVerticalSpacing(verticalSpacing);
    m_grid->setColumnStretch(1, 1);
    m_grid->setAlignment(Qt::AlignTop);
}

int InspectorForm::nextRow() const
{
    return m_grid->rowCount() == 1 && m_grid->count() == 0 ? 0 : m_grid->rowCount();
}

QString InspectorForm::labelText(const QString &label)
{
    return tr("%1:").arg(label);
}

QLabel *InspectorForm::addRow(const QString &label, QWidget *content, bool labelTopAnchor)
{
    const int row = nextRow();
    QLabel *labelWidget = nullptr;
    if (!label.isEmpty()) {
        labelWidget = new QLabel(labelText(label), this);
        labelWidget->setTextFormat(Qt::PlainText);
        labelWidget->setBuddy(content);
        m_grid->addWidget(labelWidget, row, 0, Qt::AlignRight | (labelTopAnchor ? Qt::AlignTop : Qt::AlignVCenter));
    }
    // Text fields take the column's width; other controls keep their own.
    const bool expands = content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    m_grid->addWidget(content, row, 1, 1, 2, expands ? Qt::Alignment() : Qt::AlignLeft | Qt::AlignVCenter);
    return labelWidget;
}

QWidget *InspectorForm::addDivider()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_grid->addWidget(line, nextRow(), 0, 1, 3);
    return line;
}

AdaptiveScrollArea::AdaptiveScrollArea(QWidget *form, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("adaptiveScrollArea"));
    // The keyboard goes to the form's fields, which scroll into view; the area
    // itself, with no focus to show, is no stop.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidget(form);
    FormWheelGuard::install();
}

bool AdaptiveScrollArea::isScrolling() const
{
    return verticalScrollBar()->isVisible() && verticalScrollBar()->maximum() > 0;
}
