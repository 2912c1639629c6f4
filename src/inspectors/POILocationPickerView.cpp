/*
 * Creates the widgets for one place of a point of interest, puts them into a grid owned by someone
 * else and turns the user's actions into signals that carry the place's id. The object is no
 * widget itself: its widgets are children of the form, so it has to dispose of them in its
 * destructor. show fills in the record and the picker entries, and placeIn and removeFrom handle
 * the grid separately, so a row can be moved without being rebuilt. The order of widgets() doubles
 * as a numbering of focus positions that holds across rows.
 */
#include "inspectors/POILocationPickerView.h"

#include "inspectors/InspectorForm.h"
#include "inspectors/controls/CoordinatesInputField.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QToolButton>

namespace {

// "trash" drawn in the button's text colour, for desktops whose icon theme has none.
QIcon trashIcon(const QColor &color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(6, 9), QPointF(26, 9));
    painter.drawLine(QPointF(13, 9), QPointF(13.5, 5.5));
    painter.drawLine(QPointF(13.5, 5.5), QPointF(18.5, 5.5));
    painter.drawLine(QPointF(18.5, 5.5), QPointF(19, 9));
    // The path is stroked without a fill and left open at the top, where the lid line drawn at y =
    // 9 closes it.
    QPainterPath can;
    can.moveTo(8.5, 9);
    can.lineTo(10, 27);
    can.lineTo(22, 27);
    can.lineTo(23.5, 9);
    painter.drawPath(can);
    painter.drawLine(QPointF(13.5, 13), QPointF(14, 23));
    painter.drawLine(QPointF(18.5, 13), QPointF(18, 23));
    // Painting has to be finished before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

QLabel *rowLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(InspectorForm::labelText(text), parent);
    // Plain text keeps Qt from interpreting markup in the label.
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// m_remove is created as a child of m_removeLine, so m_removeLine has to stay declared before it
// in the class.
POILocationPickerView::POILocationPickerView(QWidget *form, const POILocation &place)
    : QObject(form)
    , m_place(place)
    , m_locationPicker(new QComboBox(form))
    , m_areaPicker(new QComboBox(form))
    , m_coordinates(new CoordinatesInputField(form))
    , m_removeLine(new QWidget(form))
    , m_remove(new QToolButton(m_removeLine))
    , m_divider(new QFrame(form))
{
    m_locationPicker->setObjectName(QStringLiteral("placeLocationPicker"));
    m_locationPicker->setAccessibleName(tr("Location"));
    m_locationPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_areaPicker->setObjectName(QStringLiteral("placeAreaPicker"));
    m_areaPicker->setAccessibleName(tr("Area"));
    m_areaPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_coordinates->setObjectName(QStringLiteral("placeCoordinatesField"));
    m_coordinates->setCoordinates(place.latitude, place.longitude);

    m_locationLabel = rowLabel(tr("Location"), m_locationPicker, form);
    m_areaLabel = rowLabel(tr("Area"), m_areaPicker, form);
    m_coordinatesLabel = rowLabel(tr("Coordinates"), m_coordinates, form);

    m_remove->setObjectName(QStringLiteral("removePlaceButton"));
    m_remove->setToolTip(removeText());
    m_remove->setAccessibleName(removeText());
    m_remove->setText(removeText());
    m_remove->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_remove->setAutoRaise(true);
    // Made once and shared by all rows, so the drawn fallback takes its colour from the form of
    // the first row created.
    static const QIcon removeIcon =
        QIcon::fromTheme(QStringLiteral("user-trash"), trashIcon(form->palette().color(QPalette::ButtonText)));
    m_remove->setIcon(removeIcon);
    auto *removeLayout = new QHBoxLayout(m_removeLine);
    removeLayout->setContentsMargins(0, 0, 0, 0);
    removeLayout->addStretch(1);
    removeLayout->addWidget(m_remove);

    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFrameShadow(QFrame::Sunken);

    // activated is sent for a user's choice and not for setCurrentIndex, so filling the picker in
    // show reports nothing. The index is looked up in the records stored with the model; a section
    // heading has no record there and is ignored.
    connect(m_locationPicker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_locationEntries.records.size() && m_locationEntries.records.at(index))
            Q_EMIT locationPicked(m_place.id, *m_locationEntries.records.at(index));
    });
    connect(m_areaPicker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_areaEntries.records.size() && m_areaEntries.records.at(index))
            Q_EMIT areaPicked(m_place.id, *m_areaEntries.records.at(index));
    });
    // textEdited is sent for typing but not for setText, so text set by the program does not come
    // back as an edit.
    connect(m_coordinates, &QLineEdit::textEdited, this,
            [this](const QString &text) { Q_EMIT coordinatesEdited(m_place.id, text); });
    connect(m_coordinates, &CoordinatesInputField::entryValidityChanged, this,
            [this](bool valid) { Q_EMIT entryValidityChanged(m_place.id, valid); });
    connect(m_remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(m_place.id); });
}

// The form would otherwise keep the widgets after the row is gone. They are deleted later rather
// than at once because one of them may be the sender of the signal being handled.
POILocationPickerView::~POILocationPickerView()
{
    for (QWidget *widget : widgets()) {
        widget->hide();
        widget->deleteLater();
    }
}

QString POILocationPickerView::removeText()
{
    return tr("Remove Location / Area");
}

// focusedWidget and focusWidget use positions in this list: 1 is the location picker, 5 the
// coordinates field, 6 the remove line. The remove button is missing because it goes with its
// parent, the remove line.
QList<QWidget *> POILocationPickerView::widgets() const
{
    return {m_locationLabel, m_locationPicker, m_areaLabel, m_areaPicker, m_coordinatesLabel,
            m_coordinates,   m_removeLine,     m_divider};
}

int POILocationPickerView::focusedWidget() const
{
    const QList<QWidget *> all = widgets();
    for (int i = 0; i < all.size(); ++i) {
        // The remove line is only a container, so focus on its button counts as position 6;
        // focusWidget maps that position back to the button.
        if (all.at(i)->hasFocus() || (all.at(i) == m_removeLine && m_remove->hasFocus()))
            return i;
    }
    return -1;
}

void POILocationPickerView::focusWidget(int position)
{
    const QList<QWidget *> all = widgets();
    if (position < 0 || position >= all.size())
        return;
    QWidget *target = all.at(position) == m_removeLine ? m_remove : all.at(position);
    target->setFocus(Qt::OtherFocusReason);
}

void POILocationPickerView::show(const POILocation &place, int index, const PickerEntries<Location> &locations,
                                 const PickerEntries<Area> &areas)
{
    // Compared before m_place is overwritten. On the first show after construction the values are
    // normally equal, since the constructor has already put the coordinates into the field.
    const bool coordinatesChanged = place.latitude != m_place.latitude || place.longitude != m_place.longitude;
    m_place = place;
    m_removeLine->setVisible(index >= 1);

    // Stored together with the models, so that an index from a picker finds the record belonging
    // to the same fill.
    m_locationEntries = locations;
    m_areaEntries = areas;
    // Setting a model resets the picker, so it is done only when the model is a different one.
    if (m_locationPicker->model() != locations.model.data())
        m_locationPicker->setModel(locations.model);
    if (m_areaPicker->model() != areas.model.data())
        m_areaPicker->setModel(areas.model);
    // Needed even when the model is the same, because the shared model may have been refilled.
    // With the records none, A, B, a place at B gives index 2; a record that is not listed gives
    // -1, which leaves the picker without a selection.
    m_locationPicker->setCurrentIndex(locations.indexOf(place.location));
    m_areaPicker->setCurrentIndex(areas.indexOf(place.area));

    // The text under the user's cursor stays as typed (rewriting it would undo the
    // typing); the field shows the place's coordinates once it loses focus.
    if (coordinatesChanged)
        m_coordinates->followCoordinates(place.latitude, place.longitude);
}

int POILocationPickerView::placeIn(QGridLayout *grid, int row)
{
    const auto label = Qt::AlignRight | Qt::AlignVCenter;
    const auto control = Qt::AlignLeft | Qt::AlignVCenter;
    grid->addWidget(m_locationLabel, row, 0, label);
    grid->addWidget(m_locationPicker, row, 1, 1, 2, control);
    grid->addWidget(m_areaLabel, row + 1, 0, label);
    grid->addWidget(m_areaPicker, row + 1, 1, 1, 2, control);
    grid->addWidget(m_coordinatesLabel, row + 2, 0, label);
    grid->addWidget(m_coordinates, row + 2, 1, 1, 2);
    grid->addWidget(m_removeLine, row + 3, 1, 1, 2);
    grid->addWidget(m_divider, row + 4, 0, 1, 3);
    // A place put at row 10 has its fields in rows 10 to 12, the remove line in 13 and the divider
    // in 14, and the next place starts at 15.
    return row + gridRows;
}

void POILocationPickerView::removeFrom(QGridLayout *grid)
{
    // Takes the widgets out of the layout only; they keep their parent and their visibility.
    for (QWidget *widget : widgets())
        grid->removeWidget(widget);
}
