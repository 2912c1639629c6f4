#include "inspectors/POILocationPickerView.h"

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
    QPainterPath can;
    can.moveTo(8.5, 9);
    can.lineTo(10, 27);
    can.lineTo(22, 27);
    can.lineTo(23.5, 9);
    painter.drawPath(can);
    painter.drawLine(QPointF(13.5, 13), QPointF(14, 23));
    painter.drawLine(QPointF(18.5, 13), QPointF(18, 23));
    painter.end();
    return QIcon(pixmap);
}

QLabel *rowLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(QObject::tr("%1:").arg(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(buddy);
    return label;
}

} // namespace

POILocationPickerView::POILocationPickerView(QWidget *form, const POILocation &place)
    : QObject(form)
    , m_place(place)
    , m_locationPicker(new QComboBox(form))
    , m_areaPicker(new QComboBox(form))
    , m_coordinates(new QLineEdit(form))
    , m_removeLine(new QWidget(form))
    , m_remove(new QToolButton(m_removeLine))
    , m_divider(new QFrame(form))
{
    m_locationPicker->setObjectName(QStringLiteral("placeLocationPicker"));
    m_locationPicker->setModel(new QStandardItemModel(m_locationPicker));
    m_locationPicker->setAccessibleName(tr("Location"));
    m_locationPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_areaPicker->setObjectName(QStringLiteral("placeAreaPicker"));
    m_areaPicker->setAccessibleName(tr("Area"));
    m_areaPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_coordinates->setObjectName(QStringLiteral("placeCoordinatesField"));
    m_coordinates->setAccessibleName(tr("Coordinates"));
    m_coordinates->setPlaceholderText(tr("Coordinates"));
    m_coordinates->setText(POIPlaces::coordinatesText(place));

    m_locationLabel = rowLabel(tr("Location"), m_locationPicker, form);
    m_areaLabel = rowLabel(tr("Area"), m_areaPicker, form);
    m_coordinatesLabel = rowLabel(tr("Coordinates"), m_coordinates, form);

    m_remove->setObjectName(QStringLiteral("removePlaceButton"));
    m_remove->setToolTip(removeText());
    m_remove->setAccessibleName(removeText());
    m_remove->setText(removeText());
    m_remove->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_remove->setAutoRaise(true);
    m_remove->setIcon(QIcon::fromTheme(QStringLiteral("user-trash"),
                                       trashIcon(form->palette().color(QPalette::ButtonText))));
    auto *removeLayout = new QHBoxLayout(m_removeLine);
    removeLayout->setContentsMargins(0, 0, 0, 0);
    removeLayout->addStretch(1);
    removeLayout->addWidget(m_remove);

    m_divider->setFrameShape(QFrame::HLine);
    m_divider->setFrameShadow(QFrame::Sunken);

    connect(m_locationPicker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_locationEntries.size() && m_locationEntries.at(index))
            Q_EMIT locationPicked(m_place.id, *m_locationEntries.at(index));
    });
    connect(m_areaPicker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_areaEntries.size())
            Q_EMIT areaPicked(m_place.id, m_areaEntries.at(index));
    });
    connect(m_coordinates, &QLineEdit::textEdited, this,
            [this](const QString &text) { Q_EMIT coordinatesEdited(m_place.id, text); });
    // Leaving the field shows what was stored of it.
    connect(m_coordinates, &QLineEdit::editingFinished, this,
            [this] { m_coordinates->setText(POIPlaces::coordinatesText(m_place)); });
    connect(m_remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(m_place.id); });
}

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

QList<QWidget *> POILocationPickerView::widgets() const
{
    return {m_locationLabel, m_locationPicker, m_areaLabel, m_areaPicker, m_coordinatesLabel,
            m_coordinates,   m_removeLine,     m_divider};
}

int POILocationPickerView::focusedWidget() const
{
    const QList<QWidget *> all = widgets();
    for (int i = 0; i < all.size(); ++i) {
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

void POILocationPickerView::show(const POILocation &place, int index,
                                 const QList<POIPlaces::LocationSection> &sections, const QList<Area> &areaChoices)
{
    const bool coordinatesChanged = place.latitude != m_place.latitude || place.longitude != m_place.longitude;
    m_place = place;
    m_removeLine->setVisible(index >= 1);

    if (sections != m_sections)
        fillLocations(sections);
    if (areaChoices != m_areaEntries)
        fillAreas(areaChoices);

    int locationIndex = -1;
    for (int i = 0; i < m_locationEntries.size(); ++i) {
        if (m_locationEntries.at(i) && *m_locationEntries.at(i) == place.location) {
            locationIndex = i;
            break;
        }
    }
    m_locationPicker->setCurrentIndex(locationIndex);
    m_areaPicker->setCurrentIndex(int(m_areaEntries.indexOf(place.area)));

    // The text under the user's cursor stays as typed: half a pair reads as no
    // coordinates, and rewriting it would undo the typing.
    if (coordinatesChanged && !m_coordinates->hasFocus())
        m_coordinates->setText(POIPlaces::coordinatesText(place));
}

void POILocationPickerView::fillLocations(const QList<POIPlaces::LocationSection> &sections)
{
    m_sections = sections;
    m_locationEntries.clear();
    auto *model = static_cast<QStandardItemModel *>(m_locationPicker->model());
    model->clear();
    for (const POIPlaces::LocationSection &section : sections) {
        auto *header = new QStandardItem(section.type.pluralTitle());
        header->setFlags(Qt::NoItemFlags);
        QFont font = m_locationPicker->font();
        font.setBold(true);
        header->setFont(font);
        model->appendRow(header);
        m_locationEntries.append(std::nullopt);
        for (const Location &location : section.locations) {
            auto *item = new QStandardItem(location.title);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            model->appendRow(item);
            m_locationEntries.append(location);
        }
    }
}

void POILocationPickerView::fillAreas(const QList<Area> &areas)
{
    m_areaEntries = areas;
    m_areaPicker->clear();
    for (const Area &area : areas)
        m_areaPicker->addItem(area.title);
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
    return row + gridRows;
}

void POILocationPickerView::removeFrom(QGridLayout *grid)
{
    for (QWidget *widget : widgets())
        grid->removeWidget(widget);
}
