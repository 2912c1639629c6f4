#include "inspectors/InspectorEditor.h"

#include "inspectors/InspectorActions.h"
#include "inspectors/InspectorForm.h"

#include <QVBoxLayout>

InspectorEditor::InspectorEditor(const EditorEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_form(new InspectorForm)
    , m_scroll(new AdaptiveScrollArea(m_form, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll, 1);
}

InspectorEditor::~InspectorEditor() = default;

void InspectorEditor::finishSetup(EditorSession *session)
{
    m_session = session;
    session->setFailureReporter(m_environment.reportFailure);
    m_actions = new InspectorActions(*session, m_environment.channel, m_environment.dismiss, this);
    layout()->addWidget(m_actions);
    connect(session, &EditorSession::editedChanged, this, &InspectorEditor::refresh);
    connect(session, &EditorSession::storeDependentChanged, this, &InspectorEditor::refreshStoreDependent);
    refreshStoreDependent();
    refresh(EditorSession::ChangeOrigin::replaced);
}

void InspectorEditor::detach()
{
    if (m_actions)
        m_actions->detachFromChannel();
}

void InspectorEditor::refresh(EditorSession::ChangeOrigin origin)
{
    for (const auto &refresher : std::as_const(m_refreshers))
        refresher(origin);
}

void InspectorEditor::addRefresher(std::function<void(EditorSession::ChangeOrigin)> refresher)
{
    m_refreshers.append(std::move(refresher));
}
