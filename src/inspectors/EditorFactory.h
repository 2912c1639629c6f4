#pragma once

#include "inspectors/sessions/EditorSession.h"
#include "store/ItemKind.h"

class InspectorEditor;
class QWidget;
struct EditorEnvironment;

// One factory for the editors of every record kind, used by the inspector column
// (updating mode) and the creation windows (creating mode). A kind without records
// of its own (none, a point-of-interest category) has no editor and gives null.
//
// To add the editor of a kind, return it from the kind's case in EditorFactory.cpp.
InspectorEditor *makeInspectorEditor(ItemKind kind, const EditorEnvironment &environment, QWidget *parent = nullptr);

// Tells the user that a write failed: a window-modal alert on `parent`'s window
// with the record and the store's message.
void showWriteFailure(QWidget *parent, const WriteFailure &failure);
