#include "inspectors/CreationWindow.h"

#include "inspectors/EditorFactory.h"
#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorEditor.h"
#include "inspectors/InspectorForm.h"

#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

CreationWindow::CreationWindow(ItemKind kind, const QString &title, FirestoreManager &store,
                               SelectionManager &selection, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("creationWindow"));
    setWindowTitle(title);
    setMinimumSize(minimumSide, minimumSide);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    EditorEnvironment environment;
    environment.store = &store;
    environment.selection = &selection;
    environment.context = EditingContext::creating;
    QPointer<CreationWindow> self(this);
    environment.dismiss = [self] {
        if (self)
            self->close();
    };
    environment.reportFailure = [self](const WriteFailure &failure) {
        if (self)
            showWriteFailure(self, failure);
    };
    m_editor = makeInspectorEditor(kind, environment, this);
    if (m_editor)
        layout->addWidget(m_editor);
    else
        layout->addStretch(); // a kind without an editor
    resize(defaultWidth, minimumSide);
}

CreationWindow::~CreationWindow() = default;

void CreationWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || !m_editor)
        return;
    m_editor->session().prepareForCreation();
    if (!m_sized) {
        m_sized = true;
        fitToForm();
    }
    // The caret starts in the title.
    if (auto *title = m_editor->findChild<QLineEdit *>(QStringLiteral("titleField")))
        title->setFocus(Qt::OtherFocusReason);
}

void CreationWindow::fitToForm()
{
    // The form as the template filled it, at its natural width (wider when it needs
    // it), with the height its wrapped texts take at that width; the screen bounds
    // both, and the form scrolls only when the screen is too small.
    QWidget *form = m_editor->form();
    form->ensurePolished();
    // The rows the template brought settle first, the innermost first, so that the
    // form's size counts every one of them.
    QList<QWidget *> inner = form->findChildren<QWidget *>();
    std::reverse(inner.begin(), inner.end());
    for (QWidget *widget : std::as_const(inner)) {
        if (widget->layout())
            widget->layout()->activate();
    }
    form->layout()->activate();
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    const int width = std::min(std::max({defaultWidth, form->sizeHint().width(), form->minimumSizeHint().width()}),
                               available.width());
    const int formHeight = form->hasHeightForWidth() ? form->heightForWidth(width) : form->sizeHint().height();
    const int height = formHeight + m_editor->actions()->sizeHint().height();
    // Room for the window's title bar and frame.
    const int decoration = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    resize(width, std::clamp(height, minimumSide, std::max(minimumSide, available.height() - decoration)));
}

void CreationWindow::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_editor
        && m_editor->actions()->triggerDefaultAction()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
