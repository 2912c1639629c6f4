#pragma once

#include "icons/IconTile.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>

// A list of icon names for item views. Tooltip: the short name; accessible text
// "Icon" with the full name as description.
class IconListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconListModel)
public:
    enum Role { IconNameRole = Qt::UserRole + 1 };

    explicit IconListModel(QObject *parent = nullptr);

    const QStringList &icons() const { return m_icons; }
    void setIcons(const QStringList &icons);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList m_icons;
};

// Paints each row's icon (IconNameRole, else the display text) as an icon tile.
class IconTileDelegate : public QStyledItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconTileDelegate)
public:
    explicit IconTileDelegate(qreal iconSize, QObject *parent = nullptr);

    qreal iconSize() const { return m_iconSize; }
    // The colour of every tile.
    QColor tileColor() const { return m_tileColor; }
    void setTileColor(const QColor &color) { m_tileColor = color; }
    // The icon drawn as selected.
    QString selectedIcon() const { return m_selectedIcon; }
    void setSelectedIcon(const QString &icon) { m_selectedIcon = icon; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    qreal m_iconSize;
    QColor m_tileColor;
    QString m_selectedIcon;
};

// A non-scrolling grid of icon tiles with a fixed number of columns, as tall as its
// rows; meant to sit in a scroll area. Only the visible tiles are painted.
class IconGridView : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconGridView)
public:
    IconGridView(int columnCount, qreal iconSize, QWidget *parent = nullptr);

    IconListModel *iconModel() const { return m_model; }
    IconTileDelegate *tileDelegate() const { return m_delegate; }
    void setIcons(const QStringList &icons);
    const QStringList &icons() const { return m_model->icons(); }

    // The point at the centre of an icon's cell, in viewport coordinates.
    QPoint cellCenter(int row) const;
    // Width of the grid: columnCount cells of one tile plus 8 points between them.
    int gridWidth() const;
    static int gridWidthFor(int columnCount, qreal iconSize);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int spacing = 8;

Q_SIGNALS:
    void iconClicked(const QString &icon);
    void iconContextMenuRequested(const QString &icon, const QPoint &globalPos);

private:
    int cellSide() const;
    void updateHeight();

    const int m_columnCount;
    IconListModel *m_model;
    IconTileDelegate *m_delegate;
};
