#include "inspectors/CreationWindow.h"

#include "inspectors/EditorFactory.h"
#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorEditor.h"
#include "inspectors/InspectorForm.h"
#include "inspectors/TitleTextFieldGroup.h"

#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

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
        layout->addStretch(); // the editor of this kind is not built yet
    // As tall as the whole form needs (it scrolls only when the screen is smaller).
    int height = minimumSide;
    if (m_editor) {
        m_editor->form()->ensurePolished();
        height = m_editor->form()->sizeHint().height() + m_editor->actions()->sizeHint().height();
        if (const QScreen *screen = this->screen())
            height = qMin(height, screen->availableGeometry().height() * 9 / 10);
    }
    resize(defaultWidth, qMax(minimumSide, height));
}

CreationWindow::~CreationWindow() = default;

void CreationWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || !m_editor)
        return;
    m_editor->session().prepareForCreation();
    // The caret starts in the title.
    if (auto *title = m_editor->findChild<TitleTextFieldGroup *>())
        title->setFocus(Qt::OtherFocusReason);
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
